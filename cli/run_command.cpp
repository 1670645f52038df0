#include "cli/run_command.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "cli/command_signals.h"
#include "cli/install_layout.h"
#include "cli/relief_source.h"
#include "cli/run_folder.h"

extern char** environ;

namespace relief::cli {

namespace {

constexpr int kForwardedSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t running_child = 0;

extern "C" void forward_signal(int signal_number, siginfo_t* info, void*) {
    // A signal from the terminal (Ctrl+C, Ctrl+\) went to the whole foreground group, the
    // program included: sending it again would count as a second signal there.
    if (info != nullptr && info->si_code == SI_KERNEL)
        return;
    const pid_t child = running_child;
    if (child > 0)
        ::kill(child, signal_number);
}

[[noreturn]] void fail(const std::string& reason) {
    std::fprintf(stderr, "relief run: %s\n", reason.c_str());
    std::exit(2);
}

// Ends relief the way the program ended: by the same signal, or with the same status.
[[noreturn]] void end_like(int status) {
    if (WIFSIGNALED(status))
        end_by_signal(WTERMSIG(status));
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

Settings settings_of(const RunRequest& request) {
    Settings settings;
    if (!request.display.empty())
        settings.emplace_back("RELIEF_DISPLAY", request.display);
    if (!request.keys.empty())
        settings.emplace_back("RELIEF_KEYS", request.keys);
    if (!request.capture.empty())
        settings.emplace_back("RELIEF_CAPTURE",
                              std::filesystem::absolute(request.capture).string());
    if (!request.pace.empty())
        settings.emplace_back("RELIEF_PACE", request.pace);
    if (request.fullscreen)
        settings.emplace_back("RELIEF_FULLSCREEN", "1");
    return settings;
}

int run_run(const RunRequest& request) {
    std::string error;
    const std::optional<std::filesystem::path> binary = find_program_binary(request.program, error);
    if (!binary)
        fail(error);
    const std::optional<std::vector<uint8_t>> relief = relief_bytes(request.relief, error);
    if (!relief)
        fail(error);
    std::optional<RunFolder> folder = RunFolder::make(*relief, error);
    if (!folder)
        fail(error);

    // Made before the fork: after it the child makes only async-signal-safe calls.
    std::vector<std::string> env = program_environment(settings_of(request));
    std::vector<char*> envp = environment_pointers(env);
    std::string path = binary->string();
    std::string name = "relief-" + request.program;
    char* argv[] = {name.data(), nullptr};

    // The signals wait, blocked, until the child's number is known.
    sigset_t forwarded, before;
    sigemptyset(&forwarded);
    for (const int s : kForwardedSignals)
        sigaddset(&forwarded, s);
    ::sigprocmask(SIG_BLOCK, &forwarded, &before);
    bool ours[std::size(kForwardedSignals)] = {};
    for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) {
        // A signal ignored at the start (nohup) stays ignored, for relief and for the program.
        if (ignored_at_start(kForwardedSignals[i]))
            continue;
        struct sigaction action {};
        action.sa_sigaction = forward_signal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(kForwardedSignals[i], &action, nullptr);
        ours[i] = true;
    }

    const pid_t child = ::fork();
    if (child == 0) {
        for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) {
            if (ours[i])
                ::signal(kForwardedSignals[i], SIG_DFL);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (::chdir(folder->path().c_str()) != 0)
            ::_exit(126);
        environ = envp.data();
        ::execv(path.c_str(), argv);
        ::_exit(127);
    }
    if (child < 0) {
        folder.reset();
        fail(std::string("cannot start ") + path + ": " + std::strerror(errno));
    }
    running_child = child;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
    folder.reset();
    end_like(status);
}

}  // namespace relief::cli

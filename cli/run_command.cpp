#include "cli/run_command.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/command_signals.h"
#include "cli/import/input_file.h"
#include "cli/install_layout.h"
#include "cli/program_launch.h"
#include "cli/relief_source.h"
#include "cli/run_folder.h"
#include "core/printable_text.h"

namespace relief::cli {

namespace {

// Two paths and a reason fit.
constexpr std::size_t kMaxReasonChars = 8192;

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

// command: the subcommand that failed, run or explore.
[[noreturn]] void fail(const char* command, const std::string& reason) {
    // Paths can hold any byte; none reaches the terminal as it is.
    std::fprintf(stderr, "relief %s: %s\n", command,
                 printable_text(reason, kMaxReasonChars).c_str());
    std::exit(2);
}

// Ends relief the way the program ended: by the same signal, or with the same status.
[[noreturn]] void end_like(int status) {
    if (WIFSIGNALED(status))
        end_by_signal(WTERMSIG(status));
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

Settings settings_of(const RunRequest& request, const UserEnvironment& environment) {
    // An empty value is left for the program to refuse, as it would without relief.
    const auto made_absolute = [](const char* folder) {
        return *folder == '\0' ? std::string() : std::filesystem::absolute(folder).string();
    };
    Settings settings;
    if (!request.display.empty())
        settings.emplace_back("RELIEF_DISPLAY", request.display);
    if (!request.keys.empty())
        settings.emplace_back("RELIEF_KEYS", request.keys);
    if (!request.capture.empty()) {
        settings.emplace_back("RELIEF_CAPTURE",
                              std::filesystem::absolute(request.capture).string());
    } else if (const char* capture = environment("RELIEF_CAPTURE"); capture != nullptr) {
        settings.emplace_back("RELIEF_CAPTURE", made_absolute(capture));
    }
    const char* screenshots = environment("RELIEF_SCREENSHOTS");
    settings.emplace_back("RELIEF_SCREENSHOTS", screenshots != nullptr
                                                    ? made_absolute(screenshots)
                                                    : std::filesystem::current_path().string());
    if (!request.pace.empty())
        settings.emplace_back("RELIEF_PACE", request.pace);
    if (request.fullscreen)
        settings.emplace_back("RELIEF_FULLSCREEN", "1");
    return settings;
}

int relief_run(const RunRequest& request) {
    const char* command = request.program == "explore" ? "explore" : "run";
    // The program reads its keys from standard input (the terminal display): a relief cannot
    // come that way too.
    if (names_standard_input(request.relief))
        fail(command,
             "--relief -: standard input is the program's keyboard; name the relief's file");
    std::string error;
    const std::optional<std::filesystem::path> binary = find_program_binary(request.program, error);
    if (!binary)
        fail(command, error);
    const std::optional<std::vector<uint8_t>> relief =
        relief_bytes(request.relief, request.import, command, error);
    if (!relief)
        fail(command, error);
    std::optional<RunFolder> folder = RunFolder::make(*relief, error);
    if (!folder)
        fail(command, error);

    catch_command_signals(forward_signal, SA_RESTART);
    ProgramLaunch launch;
    launch.binary = *binary;
    launch.program = request.program;
    launch.folder = folder->path();
    launch.settings = settings_of(request, [](const char* name) { return std::getenv(name); });
    launch.running = &running_child;
    const pid_t child = launch_program(launch, error);
    if (child < 0) {
        folder.reset();
        fail(command, error);
    }
    const int status = wait_for_program(child);
    running_child = 0;
    folder.reset();
    end_like(status);
}

}  // namespace relief::cli

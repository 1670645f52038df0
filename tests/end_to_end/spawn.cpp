/*
 * Starts a program in a child process with a prepared environment, streams, folder, limits and
 * signals, then waits for its end. child_environment builds the list that spawn passes to execve.
 * Once forked, the child can report a set-up failure only through its exit status, so spawn
 * returns a pid even then. That pid goes to wait_for_end once, because this reaps the child.
 */
#include "tests/end_to_end/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace relief::testing {

std::vector<std::string> child_environment(const std::vector<std::string>& removed_prefixes,
                                           const Settings& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool removed = false;
        // Only the start of each entry is compared: "RELIEF_" drops RELIEF_KEYS=0, while "TMUX="
        // drops TMUX but keeps TMUX_PANE. An empty prefix would drop everything.
        for (const std::string& prefix : removed_prefixes)
            removed = removed || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
        if (!removed)
            env.emplace_back(*e);
    }
    for (const auto& [name, value] : settings)
        env.push_back(name + "=" + value);
    return env;
}

pid_t spawn(const SpawnRequest& request) {
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    std::vector<std::string> env = request.environment;
    // These pointers lead into the strings of env, so env must not grow or change from here until
    // the exec. The copies exist because execve takes non-const char pointers.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = request.binary;
    std::vector<std::string> arguments = request.arguments;
    std::vector<char*> argv{binary.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::setsid();
        // An ignored signal stays ignored across execve, whereas a handler would be reset to the
        // default.
        for (const int signal_number : request.ignored_signals)
            ::signal(signal_number, SIG_IGN);
        if (request.file_size_limit != 0) {
            const struct rlimit limit { request.file_size_limit, request.file_size_limit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // TIOCSCTTY needs a session leader without a controlling terminal, which the setsid above
        // provides.
        if (request.terminal_descriptor >= 0) {
            const int terminal = request.terminal_descriptor;
            if (::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::chdir(request.folder.c_str()) != 0)
                ::_exit(126);
            for (int fd = 0; fd <= 2; ++fd)
                ::dup2(terminal, fd);
            if (terminal > 2)
                ::close(terminal);
            ::execve(binary.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        // Opened close-on-exec: after the dup2s only descriptors 0, 1 and 2 reach the program.
        const int in = ::open(request.standard_input.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = request.standard_output_descriptor >= 0
                            ? request.standard_output_descriptor
                            : ::open(request.standard_output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err =
            ::open(request.standard_error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The folder is changed after the opens, so relative stream paths are resolved in the
        // caller's folder. The binary is looked up afterwards, so a relative binary path would be
        // resolved in the run's folder.
        if (in < 0 || out < 0 || err < 0 || ::chdir(request.folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // A dup2 onto the descriptor itself keeps its close-on-exec flag; clear it on all three.
        for (int fd = 0; fd <= 2; ++fd)
            ::fcntl(fd, F_SETFD, 0);
        // This has to follow the dup2 calls, which would otherwise open the descriptors again.
        for (const int fd : request.closed_descriptors)
            ::close(fd);
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

RunResult wait_for_end(pid_t child, std::chrono::milliseconds timeout, int send_signal,
                       std::chrono::milliseconds signal_after) {
    RunResult result;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + timeout;
    bool signalled = false;
    int status = 0;
    while (true) {
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        // The child has not been reaped at this point, so its pid still belongs to it even if it
        // has just ended.
        if (send_signal != 0 && !signalled &&
            std::chrono::steady_clock::now() - started >= signal_after) {
            ::kill(child, send_signal);
            signalled = true;
        }
        // SIGKILL cannot be caught, so the blocking waitpid that follows gets the child's end and
        // leaves no zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Just one of the two applies: an exit with 2 gives exit_status 2 and signal 0, a kill at the
    // deadline exit_status -1 and signal 9.
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

}  // namespace relief::testing

#include "cli/program_launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/command_signals.h"
#include "support/exit_signal_set.h"

extern char** environ;

namespace relief::cli {

pid_t launch_program(const ProgramLaunch& launch, std::string& error) {
    std::vector<std::string> environment = program_environment(launch.settings, launch.dropped);
    std::vector<char*> envp = environment_pointers(environment);
    const std::string path = launch.binary.string();
    std::string name = "relief-" + launch.program;
    char* argv[] = {name.data(), nullptr};

    const sigset_t blocked = command_signal_set();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &blocked, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        // A signal that came since the fork waits, blocked; it must reach the program as the
        // program's, not run relief's handler here.
        struct sigaction program_default {};
        program_default.sa_handler = SIG_DFL;
        sigemptyset(&program_default.sa_mask);
        for_each_exit_signal([&](int s) { set_unless_ignored(s, program_default); });
        for (const DescriptorMove& move : launch.descriptors) {
            // dup2 onto a descriptor clears its close-on-exec flag; one already in place keeps
            // it, so the flag is cleared by hand.
            if (move.from == move.to)
                ::fcntl(move.to, F_SETFD, 0);
            else
                ::dup2(move.from, move.to);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (::chdir(launch.folder.c_str()) != 0)
            ::_exit(126);
        environ = envp.data();
        ::execv(path.c_str(), argv);
        ::_exit(127);
    }
    const int fork_error = errno;
    if (child > 0 && launch.running != nullptr)
        *launch.running = child;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (child < 0)
        error = "cannot start " + path + ": " + std::strerror(fork_error);
    return child;
}

int wait_for_program(pid_t program) {
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace relief::cli

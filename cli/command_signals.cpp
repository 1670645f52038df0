#include "cli/command_signals.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

namespace relief::cli {

bool ignored_at_start(int signal_number) {
    struct sigaction current {};
    return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void end_by_signal(int signal_number) {
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(signal_number);
    std::_Exit(128 + signal_number);
}

}  // namespace relief::cli

/*
 * Installs one handler for the exit signals, builds them as a set, and ends the process by a given
 * signal. Both the installing and the set walk for_each_exit_signal, so the signals blocked are
 * the ones handled.
 */
#include "cli/command_signals.h"

#include <sys/resource.h>

#include <cstdlib>

#include "support/exit_signal_set.h"

namespace relief::cli {

void catch_command_signals(void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | flags;
    sigemptyset(&action.sa_mask);
    // Blocked until the loop is done, so that no handler runs while other exit signals still have
    // their old action.
    const sigset_t exit_signals = command_signal_set();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &exit_signals, &before);
    for_each_exit_signal([&action](int s) { set_unless_ignored(s, action); });
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

sigset_t command_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for_each_exit_signal([&set](int s) { sigaddset(&set, s); });
    return set;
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

#pragma once
// The signals whose default action ends a process and that are no fault of its own: Ctrl+C,
// Ctrl+\, SIGTERM, SIGHUP, a closed pipe, SIGUSR1/2, the timers, the CPU and file size limits,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals. A program ends its run cleanly on each, and
// the relief command passes each on to the program it runs, so both stand to the same set.

#include <csignal>

namespace relief {

inline constexpr int kExitSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT,
                                       SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                       SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

// Calls visit for every exit signal, the real-time ones too (SIGRTMIN and SIGRTMAX are not
// constants).
template <typename Visit>
void for_each_exit_signal(Visit&& visit) {
    for (const int s : kExitSignals)
        visit(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        visit(s);
}

// Sets action for the signal unless the signal was ignored, which it then puts back, and leaves
// the action that was there in earlier: one call for most signals, two for one ignored from the
// start (under nohup, say). Call it with the signal blocked, so that it cannot arrive while an
// ignored one has the action; putting an ignored signal back discards it if it came.
inline void set_unless_ignored(int signal_number, const struct sigaction& action,
                               struct sigaction& earlier) {
    ::sigaction(signal_number, &action, &earlier);
    if (earlier.sa_handler == SIG_IGN)
        ::sigaction(signal_number, &earlier, nullptr);
}

inline void set_unless_ignored(int signal_number, const struct sigaction& action) {
    struct sigaction earlier {};
    set_unless_ignored(signal_number, action, earlier);
}

// Whether the signal is ignored now. Asked before a handler is installed, it tells a signal that
// was ignored when the process started (nohup, a parent's choice), which stays ignored.
inline bool signal_ignored(int signal_number) {
    struct sigaction current {};
    return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace relief

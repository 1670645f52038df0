#pragma once
// How the relief command stands to signals while a program runs under it: it answers the same
// exit signals the programs do (support/exit_signal_set.h), for run and record alike; a signal
// ignored at its start stays ignored; and relief can end by a signal the way an interrupted
// command does.

#include <signal.h>

namespace relief::cli {

// handler for each exit signal, but those ignored when relief started (nohup, a shell's
// background job), which stay ignored for relief and for the program. flags as sigaction's,
// SA_SIGINFO always added.
void catch_command_signals(void (*handler)(int, siginfo_t*, void*), int flags);

// The exit signals as a set, to block while a program is being started.
sigset_t command_signal_set();

// Ends relief by the signal, its default action restored and unblocked; no core is left, as
// whatever had one to leave has left it. 128 + signal if the signal does not end it.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace relief::cli

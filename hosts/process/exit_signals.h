#pragma once
// Ending, pausing or crashing a run without leaving the terminal or display in a bad state.
//
// Exit signals (support/exit_signal_set.h): the handlers only note the signal; the host notices it
// at its next operation (every frame asks for keys) and ends the run there, restoring everything,
// with status 128 + the signal. A second signal before that restores the terminal at once and ends
// the process.
//
// Ctrl+Z (SIGTSTP), and SIGTTIN and SIGTTOU (a background job touching the terminal): the
// terminal is given back while the process is stopped and taken again when it continues. A bare
// SIGSTOP cannot be caught: it stops the process with the terminal as it is.
//
// Crashes (SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS): the terminal is given
// back, then the signal takes its earlier course (a core dump, or a sanitizer's report).
//
// A signal that was ignored when the process started (under nohup, say) stays ignored.

namespace relief {

// Installs the handlers for all of the above. Idempotent.
void install_exit_signal_handlers();

// The signal that asked the run to end, or 0.
int pending_exit_signal();

}  // namespace relief

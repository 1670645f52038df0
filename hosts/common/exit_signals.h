#pragma once
// Ending a run from outside (Ctrl+C, SIGTERM, SIGHUP, a closed pipe) without leaving the
// terminal or display in a bad state.
//
// The handlers only note the signal; the host notices it at its next operation (every frame
// asks for keys) and ends the run there, restoring everything, with status 128 + the signal.
// A second signal before that restores the terminal at once and ends the process.

namespace relief {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE. Idempotent.
void install_exit_signal_handlers();

// The signal that asked the run to end, or 0.
int pending_exit_signal();

}  // namespace relief

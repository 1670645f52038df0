#pragma once
// How the relief command stands to signals while a program runs under it: a signal ignored at
// its start stays ignored, and relief can end by a signal the way an interrupted command does.

namespace relief::cli {

// True when the signal was ignored when relief started (nohup, a shell's background job).
bool ignored_at_start(int signal_number);

// Ends relief by the signal, its default action restored and unblocked; no core is left, as
// whatever had one to leave has left it. 128 + signal if the signal does not end it.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace relief::cli

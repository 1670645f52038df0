#pragma once
// The terminal's settings, taken over for raw key input and always given back: at a normal end,
// on the exit signals and from crash handlers (the restore is async-signal-safe).

namespace relief {

// Switches the terminal on fd to unbuffered input without echo, keeping Ctrl+C as a signal.
// Saves the settings the first time; false when fd is not a terminal.
bool enter_raw_input(int fd);

// Gives the saved settings back; safe to call more than once and from a signal handler.
void restore_terminal_now();

// Writes text to the terminal with plain write() calls, for restore sequences from a handler.
// The text is kept (up to 256 bytes) and written by restore_terminal_now() before the settings.
void set_terminal_restore_text(const char* text);

}  // namespace relief

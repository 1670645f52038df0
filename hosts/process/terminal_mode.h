#pragma once
// The terminal's settings, taken over for raw key input and always given back: at a normal end,
// on the exit signals, while the process is suspended and from crash handlers. Everything that
// gives the terminal back is async-signal-safe: plain write() and tcsetattr() on static state.
// The restoring writes give up after a short deadline, so a terminal that has stopped reading
// never keeps the process from ending.

namespace relief {

// Switches the terminal on fd to unbuffered input without echo, keeping Ctrl+C and Ctrl+Z as
// signals. Saves the settings the first time; false when fd is not a terminal.
bool enter_raw_input(int fd);

// While a full-screen picture is on, its bytes go to the terminal as they are: with the kernel's
// output processing (OPOST, which sends a newline as CR LF) off, the kernel no longer reads
// every byte of every frame for the few it would change, which took a third of the terminal
// host's time. Back on for text; the saved settings come back whole in any case. Does nothing
// before enter_raw_input or after the settings are given back.
void set_output_processing(bool on);

// Gives the saved settings back, after writing the leave text (below); safe to call more than
// once and from a signal handler. Afterwards suspend and resume do nothing.
void restore_terminal_now();

// Text written to fd before the settings are given back, and text written after they are taken
// again on resume: the escape sequences that leave and re-enter a full-screen picture. Each is
// kept up to 256 bytes; an empty text writes nothing.
void set_terminal_restore_text(int fd, const char* leave_text, const char* resume_text);

// Writes text to the terminal on fd as the leave text is written: giving up after the same
// short deadline when the terminal does not take it. Not for signal handlers.
void write_to_terminal_now(int fd, const char* text);

// For Ctrl+Z: the terminal as it was before the run, while the process is stopped.
void suspend_terminal_now();
// After the stop: raw input and the resume text again. Counts the resumes, so the host can
// redraw a screen the shell has been using meanwhile.
void resume_terminal_now();
unsigned terminal_resume_count();

}  // namespace relief

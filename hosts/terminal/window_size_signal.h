#pragma once
// Noticing that the terminal changed size (SIGWINCH) and asking it for its size.

namespace relief {

struct TerminalSize {
    int columns = 80;
    int rows = 24;
};

// Installs the SIGWINCH handler. Idempotent.
void watch_window_size();
// True once after each change of size since the last call.
bool take_window_size_change();
// The size of the terminal on fd; 80 x 24 when it does not say.
TerminalSize terminal_size(int fd);

}  // namespace relief

#pragma once
// Noticing that the terminal changed size (SIGWINCH) and asking it for its size.

namespace relief {

struct TerminalSize {
    int columns = 80;
    int rows = 24;
    int pixel_width = 0;  // of the whole text area, 0 where the terminal does not say
    int pixel_height = 0;
};

// Installs the SIGWINCH handler. Idempotent.
void watch_window_size();
// True once after each change of size since the last call.
bool take_window_size_change();
// The size of the terminal on fd; 80 x 24 when it does not say.
TerminalSize terminal_size(int fd);

}  // namespace relief

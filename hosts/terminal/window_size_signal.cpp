/*
 * The SIGWINCH handler only raises a flag, which take_window_size_change() lowers, so several
 * signals between two calls count as one change; the size itself has to be asked for with
 * terminal_size().
 */
#include "hosts/terminal/window_size_signal.h"

#include <sys/ioctl.h>

#include <csignal>

namespace relief {

namespace {

volatile std::sig_atomic_t size_changed = 0;
bool watching = false;

extern "C" void note_size_change(int) {
    size_changed = 1;
}

}  // namespace

void watch_window_size() {
    if (watching)
        return;
    watching = true;
    struct sigaction action {};
    action.sa_handler = note_size_change;
    sigemptyset(&action.sa_mask);
    // An interrupted read or write is restarted, but ppoll() still fails with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

bool take_window_size_change() {
    if (size_changed == 0)
        return false;
    size_changed = 0;
    return true;
}

TerminalSize terminal_size(int fd) {
    struct winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return {};
    return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace relief

/*
 * Switches a terminal to raw input and puts it back from static state, so the restore needs no
 * object. Entering records the settings and descriptor that the restore uses later; each part of
 * the restore disarms itself once done.
 */
#include "hosts/common/terminal_mode.h"

#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace relief {

namespace {

// Static because crash and signal handlers restore from here.
struct termios saved_settings {};
int saved_fd = -1;
char restore_text[257] = {};
volatile bool raw_active = false;

}  // namespace

bool enter_raw_input(int fd) {
    if (!::isatty(fd)) return false;
    struct termios current {};
    if (::tcgetattr(fd, &current) != 0) return false;
    // Only the first call saves: a later one would find raw settings here and restore those.
    if (saved_fd < 0) {
        saved_settings = current;
        saved_fd = fd;
    }
    struct termios raw = current;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    // Without ICRNL, Enter arrives as 13; without IXON, Ctrl+S and Ctrl+Q arrive as bytes.
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return false;
    raw_active = true;
    return true;
}

void restore_terminal_now() {
    if (restore_text[0] != '\0' && saved_fd >= 0) {
        const std::size_t length = std::strlen(restore_text);
        [[maybe_unused]] ssize_t written = ::write(saved_fd, restore_text, length);
        restore_text[0] = '\0';
    }
    if (raw_active && saved_fd >= 0) {
        ::tcsetattr(saved_fd, TCSANOW, &saved_settings);
        raw_active = false;
    }
}

void set_terminal_restore_text(const char* text) {
    // Copies at most 256 of the 257 bytes, so the last one stays zero.
    std::strncpy(restore_text, text, sizeof restore_text - 1);
}

}  // namespace relief

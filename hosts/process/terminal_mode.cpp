#include "hosts/process/terminal_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace relief {

namespace {

// Static because crash and signal handlers restore from here.
struct termios saved_settings {};
struct termios raw_settings {};
int saved_fd = -1;

struct Text {
    char bytes[257] = {};
    std::size_t length = 0;
};
Text leave_text;
Text resume_text;
volatile int text_fd = -1;
// A non-blocking description of the terminal of its own, so that a terminal that has stopped
// reading can make the restoring writes give up instead of waiting for ever.
int own_text_fd = -1;
int own_text_fd_of = -1;  // the descriptor it was opened for

// How long the restoring writes may wait for a terminal that does not take them.
constexpr long kWriteDeadlineMs = 200;

long monotonic_ms() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

volatile std::sig_atomic_t raw_active = 0;
volatile std::sig_atomic_t suspended = 0;
volatile std::sig_atomic_t finished = 0;
volatile std::sig_atomic_t resumes = 0;

void keep(Text& text, const char* source) {
    const std::size_t length = std::min(std::strlen(source), sizeof text.bytes - 1);
    std::memcpy(text.bytes, source, length);
    text.bytes[length] = '\0';
    text.length = length;
}

// Async-signal-safe: write, poll and clock_gettime only.
void write_bytes(int fd, const char* bytes, std::size_t length) {
    if (length == 0 || fd < 0)
        return;
    const long deadline = monotonic_ms() + kWriteDeadlineMs;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        const long left = deadline - monotonic_ms();
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && left > 0) {
            struct pollfd room {
                fd, POLLOUT, 0
            };
            ::poll(&room, 1, static_cast<int>(left));
            continue;
        }
        return;  // a closed terminal takes nothing, and a full one is not waited for
    }
}

void write_text(const Text& text) {
    write_bytes(text_fd, text.bytes, text.length);
}

// The descriptor the restoring text goes to: fd itself, or a non-blocking description of the
// same terminal when one can be opened.
int text_descriptor_for(int fd) {
    if (fd == own_text_fd_of && own_text_fd >= 0)
        return own_text_fd;
    if (own_text_fd >= 0)
        ::close(own_text_fd);
    own_text_fd = -1;
    own_text_fd_of = fd;
    if (const char* name = ::ttyname(fd); name != nullptr)
        own_text_fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return own_text_fd >= 0 ? own_text_fd : fd;
}

}  // namespace

bool enter_raw_input(int fd) {
    if (!::isatty(fd))
        return false;
    struct termios current {};
    if (::tcgetattr(fd, &current) != 0)
        return false;
    if (saved_fd < 0) {
        saved_settings = current;
        saved_fd = fd;
    }
    struct termios raw = current;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0)
        return false;
    raw_settings = raw;
    raw_active = 1;
    finished = 0;
    return true;
}

void set_output_processing(bool on) {
    if (!raw_active || saved_fd < 0)
        return;
    // As the saved settings had it when on: a terminal set up without it stays so.
    const tcflag_t without = raw_settings.c_oflag & static_cast<tcflag_t>(~OPOST);
    raw_settings.c_oflag = on ? without | (saved_settings.c_oflag & OPOST) : without;
    ::tcsetattr(saved_fd, TCSANOW, &raw_settings);
}

void restore_terminal_now() {
    if (finished)
        return;
    finished = 1;
    if (!suspended)
        write_text(leave_text);
    leave_text.length = 0;
    resume_text.length = 0;
    if (raw_active && saved_fd >= 0) {
        ::tcsetattr(saved_fd, TCSANOW, &saved_settings);
        raw_active = 0;
    }
}

void set_terminal_restore_text(int fd, const char* leave, const char* resume) {
    text_fd = text_descriptor_for(fd);
    keep(leave_text, leave);
    keep(resume_text, resume);
    if (leave_text.length != 0 || raw_active)
        finished = 0;
}

void suspend_terminal_now() {
    if (finished || suspended)
        return;
    suspended = 1;
    write_text(leave_text);
    if (raw_active && saved_fd >= 0)
        ::tcsetattr(saved_fd, TCSANOW, &saved_settings);
}

void resume_terminal_now() {
    if (finished || !suspended)
        return;
    suspended = 0;
    if (raw_active && saved_fd >= 0)
        ::tcsetattr(saved_fd, TCSANOW, &raw_settings);
    write_text(resume_text);
    resumes = resumes + 1;
}

void write_to_terminal_now(int fd, const char* text) {
    write_bytes(text_descriptor_for(fd), text, std::strlen(text));
}

unsigned terminal_resume_count() {
    return static_cast<unsigned>(resumes);
}

}  // namespace relief

/*
 * Holds one unsent range as a pointer and a count: send() sets it, flush() writes from its front
 * until it is empty or the terminal takes no more. After Behind the rest stays in place, so a
 * caller can wait in wait_for_room() and call flush() again. The bytes are not copied, and another
 * send() replaces whatever was still pending.
 */
#include "hosts/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace relief {

TerminalOutput::TerminalOutput(int fd) : fd_(fd) {
    if (const char* name = ::ttyname(fd); name != nullptr) {
        // Opening by name gives a separate open file description; dup() would share its O_NONBLOCK
        // flag with fd.
        const int own = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (own >= 0) {
            fd_ = own;
            own_fd_ = true;
        }
    }
}

TerminalOutput::~TerminalOutput() {
    if (own_fd_)
        ::close(fd_);
}

TerminalOutput::Progress TerminalOutput::send(const char* bytes, std::size_t count) {
    next_ = bytes;
    left_ = count;
    return flush();
}

TerminalOutput::Progress TerminalOutput::flush() {
    while (left_ != 0) {
        if (!own_fd_) {
            // A blocking descriptor: write only when the terminal has room.
            struct pollfd room {
                fd_, POLLOUT, 0
            };
            // A zero timeout makes this a check, not a wait; a failed poll also leaves the bytes
            // pending.
            if (::poll(&room, 1, 0) <= 0)
                return Progress::Behind;
            if ((room.revents & (POLLERR | POLLHUP)) != 0)
                return Progress::Closed;
        }
        const ssize_t written = ::write(fd_, next_, left_);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Progress::Behind;
            // With the count cleared, pending() turns false and no later flush() tries these bytes
            // again.
            left_ = 0;
            return Progress::Closed;
        }
        // A write may take only part: of 1000 bytes with 300 taken, 700 stay and the loop goes on.
        next_ += written;
        left_ -= static_cast<std::size_t>(written);
    }
    return Progress::Done;
}

TerminalOutput::Room TerminalOutput::wait_for_room(Clock::duration limit) const {
    if (limit <= Clock::duration::zero())
        return Room::TimeUp;
    // Split for timespec: 1.5 s becomes 1 second and 500,000,000 nanoseconds.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    const struct timespec timeout {
        static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)
    };
    struct pollfd room {
        fd_, POLLOUT, 0
    };
    const int ready = ::ppoll(&room, 1, &timeout, nullptr);
    if (ready < 0)
        return errno == EINTR ? Room::Interrupted : Room::Ready;  // the write says what is wrong
    return ready == 0 ? Room::TimeUp : Room::Ready;
}

std::size_t TerminalOutput::queued() const {
    int count = 0;
    if (::ioctl(fd_, TIOCOUTQ, &count) != 0 || count < 0)
        return 0;
    return static_cast<std::size_t>(count);
}

}  // namespace relief

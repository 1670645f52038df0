/*
 * Hands finished frames to another process over one descriptor. A descriptor is stored only after
 * passing the checks, and while fd_ is negative send returns at once, so callers need not ask
 * first. Any write error except an interruption sets fd_ back to -1, which ends the stream for
 * good unless open is called again.
 */
#include "support/frame_stream.h"

#include <fcntl.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace relief {

bool FrameStream::open(int fd, std::string& error) {
    // The program's report and messages go there: frames would be mixed into the text.
    if (fd >= 0 && fd <= 2) {
        static constexpr const char* kNames[] = {"standard input", "standard output",
                                                 "standard error"};
        error = "descriptor " + std::to_string(fd) + " is " + kNames[fd] +
                ", which frames would be mixed into";
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        error = "descriptor " + std::to_string(fd) + " is not open";
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        error = "descriptor " + std::to_string(fd) + " is not open for writing";
        return false;
    }
    // The programs never start anything, but the descriptor is nobody else's to inherit.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    return true;
}

void FrameStream::send(const uint8_t* screen, const Palette& palette) {
    if (fd_ < 0)
        return;
    // Gathering both parts in one call avoids copying them into a record; the casts only satisfy
    // iovec, as writev reads the bytes.
    iovec parts[2] = {{const_cast<uint8_t*>(palette.data()), palette.size()},
                      {const_cast<uint8_t*>(screen), sizeof(Screen)}};
    iovec* part = parts;
    int left = 2;
    while (left > 0) {
        const ssize_t written = ::writev(fd_, part, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EPIPE) {
                std::fprintf(stderr, "relief: frame stream stopped: %s\n", std::strerror(errno));
                failed_ = true;
            }
            fd_ = -1;
            return;
        }
        auto done = static_cast<std::size_t>(written);
        // A write may stop anywhere. After 1000 bytes the 768 of the palette are done, and the
        // screen goes on 232 bytes in with 63768 left.
        while (left > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --left;
        }
        if (left > 0) {
            part->iov_base = static_cast<uint8_t*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
}

}  // namespace relief

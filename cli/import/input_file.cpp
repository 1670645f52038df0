#include "cli/import/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace relief::cli {

namespace {

constexpr const char* kTooLarge = ": too large (over 1 GiB)";

// read(2), again after a signal, and waiting on a descriptor left non-blocking by whoever gave
// it (a FIFO opened so, a standard input).
ssize_t read_some(int fd, uint8_t* into, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0 || errno != EAGAIN) {
            if (n < 0 && errno == EINTR)
                continue;
            return n;
        }
        struct pollfd readable {
            fd, POLLIN, 0
        };
        ::poll(&readable, 1, -1);
    }
}

// Reads fd to its end, at most kMaxInputBytes; expected is the size fstat gave (0 for a pipe).
std::optional<std::vector<uint8_t>> read_to_end(int fd, const std::string& name,
                                                std::size_t expected, std::string& error) {
    std::vector<uint8_t> bytes(expected > 0 ? expected : 64 * 1024);
    std::size_t done = 0;
    for (;;) {
        uint8_t* into = bytes.data() + done;
        std::size_t room = bytes.size() - done;
        uint8_t more = 0;
        if (room == 0) {
            // Full: one byte more says whether there is more before the room is doubled, so a
            // file read whole takes no more memory than its size.
            into = &more;
            room = 1;
        }
        const ssize_t n = read_some(fd, into, room);
        if (n < 0) {
            error = name + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;  // the end, or a file that shrank while being read: what is there is it
        if (into == &more) {
            if (done == kMaxInputBytes) {
                error = name + kTooLarge;
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, kMaxInputBytes));
            bytes[done] = more;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    bytes.shrink_to_fit();
    return bytes;
}

std::optional<std::vector<uint8_t>> read_standard_input(std::string& error) {
    const std::string name = input_name("-");
    if (::isatty(STDIN_FILENO) == 1) {
        error = name + " is a terminal: give the file, or redirect or pipe it in";
        return std::nullopt;
    }
    struct stat status {};
    std::size_t expected = 0;
    if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<uint64_t>(status.st_size) > kMaxInputBytes) {
            error = name + kTooLarge;
            return std::nullopt;
        }
        expected = static_cast<std::size_t>(status.st_size);
    }
    return read_to_end(STDIN_FILENO, name, expected, error);
}

}  // namespace

bool names_standard_input(const std::filesystem::path& path) {
    return path == "-";
}

std::string input_name(const std::filesystem::path& path) {
    return names_standard_input(path) ? "standard input" : path.string();
}

std::optional<std::vector<uint8_t>> read_input_file(const std::filesystem::path& path,
                                                    std::string& error) {
    if (names_standard_input(path))
        return read_standard_input(error);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = path.string() + ": not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<uint64_t>(status.st_size) > kMaxInputBytes) {
        error = path.string() + kTooLarge;
        ::close(fd);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes =
        read_to_end(fd, path.string(), static_cast<std::size_t>(status.st_size), error);
    ::close(fd);
    return bytes;
}

}  // namespace relief::cli

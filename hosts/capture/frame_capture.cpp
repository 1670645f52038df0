/*
 * Sends each finished frame to the frame stream and, while a capture folder is open, into a
 * numbered PNG there. open() proves the folder writable before it turns the folder capture on. The
 * two outputs fail separately: a failed PNG write ends the folder capture but leaves the stream
 * running.
 */
#include "hosts/capture/frame_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/printable_text.h"
#include "hosts/capture/png_capture.h"

namespace relief {

bool FrameCapture::open(const std::filesystem::path& directory, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory, ec)) {
        error = "cannot create the capture folder " + printable_text(directory.string()) +
                (ec ? ": " + ec.message() : ": not a folder");
        return false;
    }
    // Root passes every permission test, so try a real file: a new one, never through a link
    // planted under its name (in a shared folder anyone may have put one there), and gone again.
    const std::string probe = (directory / ".relief-probe-").string() + std::to_string(::getpid());
    int fd = -1;
    // Tries the bare name, then the suffixes -1 to -99. Only a name already taken leads to another
    // try; any other error ends the loop, and its errno supplies the reason reported below.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        const std::string name = n == 0 ? probe : probe + "-" + std::to_string(n);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.c_str());
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = "cannot write into the capture folder " + printable_text(directory.string()) +
                ": " + std::strerror(errno);
        return false;
    }
    // State changes only after the probe succeeds, and numbering restarts at 0.
    directory_ = directory;
    next_ = 0;
    active_ = true;
    return true;
}

void FrameCapture::capture(const uint8_t* screen, const Palette& palette) {
    stream_.send(screen, palette);
    if (!active_)
        return;
    std::string error;
    if (!write_indexed_png(directory_ / numbered_png_name("frame", next_), screen, palette,
                           error)) {
        std::fprintf(stderr, "relief: capture stopped: %s\n", error.c_str());
        active_ = false;
        failed_ = true;
        return;
    }
    // The number advances only after a successful write, so the files have no gaps.
    ++next_;
}

}  // namespace relief

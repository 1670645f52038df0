#pragma once
// The frames of a run as they are finished: each as a numbered PNG into the capture folder
// (RELIEF_CAPTURE) and onto the frame stream (RELIEF_FRAME_FD), whichever are open.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/palette.h"
#include "support/frame_stream.h"

namespace relief {

// Every frame of a run into DIR/frame-NNNNN.png, numbered from 00000 across the whole run, and
// onto a frame stream when one is open.
class FrameCapture {
  public:
    // Creates the directory when missing; false (with a reason) when it cannot be written.
    bool open(const std::filesystem::path& directory, std::string& error);
    // Also sends every frame onto the descriptor (FrameStream).
    bool open_stream(int fd, std::string& error) { return stream_.open(fd, error); }
    bool active() const { return active_ || stream_.active(); }
    // Writes the next frame. A failed write is reported once on standard error and ends the
    // capture; the run itself goes on, and ends with status 1 (failed()).
    void capture(const uint8_t* screen, const Palette& palette);
    bool failed() const { return failed_ || stream_.failed(); }

  private:
    FrameStream stream_;
    std::filesystem::path directory_;
    unsigned next_ = 0;
    bool active_ = false;
    bool failed_ = false;
};

}  // namespace relief

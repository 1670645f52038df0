#pragma once
// Every finished frame, raw, onto a descriptor another process reads (RELIEF_FRAME_FD): how
// relief record gets the pictures of a run without files in between.
//
// Each frame is one record of kFrameRecordBytes: the palette (768 bytes, red, green, blue of
// each index, 6-bit DAC values) and then the 64000 screen bytes. Writes block: the reader sets
// the pace, and a run without a display has no pace of its own to keep.

#include <cstddef>
#include <string>

#include "core/palette.h"
#include "core/screen.h"

namespace relief {

// One record as it lies in the stream, for a reader to read whole.
struct FrameRecord {
    Palette palette{};
    Screen screen{};
};
inline constexpr std::size_t kFrameRecordBytes = sizeof(Palette) + sizeof(Screen);
static_assert(sizeof(FrameRecord) == kFrameRecordBytes, "a record has no padding");

class FrameStream {
  public:
    // Takes fd, which must be open for writing and not one of the standard descriptors; false
    // with a reason otherwise.
    bool open(int fd, std::string& error);
    bool active() const { return fd_ >= 0; }
    // Writes one record whole. A reader that went away ends the stream quietly (it has what it
    // wanted); any other failure is said once on standard error and makes the run fail.
    void send(const uint8_t* screen, const Palette& palette);
    bool failed() const { return failed_; }

  private:
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace relief

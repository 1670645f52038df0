#pragma once
// The 320 x 200 picture scaled on the processor into the window's own pixels, so that showing a
// frame is one pass over the window and one upload, whatever renderer the desktop has.
//
// Each axis is a table made once per window size: for every target pixel the two source pixels
// it lies between and the weight of the second. Sharp scaling is nearest-neighbour to the
// largest whole multiple and then linear to the target size, which puts weights only on the
// target pixels that straddle two source pixels; nearest has none; linear blends everywhere.

#include <cstdint>
#include <span>
#include <vector>

#include "core/screen.h"
#include "hosts/window/window_options.h"

namespace relief {

struct AxisTap {
    uint16_t first = 0;   // source pixel
    uint16_t second = 0;  // the next source pixel, or first again
    uint16_t weight = 0;  // of second, 0..256
    bool operator==(const AxisTap&) const = default;
};

// One tap per target pixel, for source_length pixels shown as target_length (at least 1), with
// the integer step of sharp scaling (ignored by the others).
std::vector<AxisTap> axis_taps(int source_length, int target_length, Scaling scaling, int step);

class PictureScaler {
  public:
    // Sizes the tables for a target of width x height pixels; allocates, so call it only when
    // the window's size changes.
    void lay_out(int width, int height, Scaling scaling, int step_x, int step_y);
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture, screen through colours (0xAARRGGBB per palette entry), into target:
    // height rows of width pixels, pitch_pixels apart.
    void scale(const Screen& screen, const std::array<uint32_t, 256>& colours, uint32_t* target,
               int pitch_pixels);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<AxisTap> columns_;
    std::vector<AxisTap> rows_;
    // Each source row expanded to the target width, made once per frame for the rows in use.
    std::vector<uint32_t> expanded_;
    std::vector<int> expanded_for_;  // which source row each expanded line holds, or -1
};

}  // namespace relief

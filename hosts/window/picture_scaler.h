#pragma once
// The 320 x 200 picture scaled on the processor into the window's own pixels, so that showing a
// frame is one pass over the window and one upload, whatever renderer the desktop has.
//
// Each axis is a table made once per window size: for every target pixel the two source pixels
// it lies between and the weight of the second. Sharp scaling is nearest-neighbour to the
// largest whole multiple and then linear to the target size, which puts weights only on the
// target pixels that straddle two source pixels; nearest has none; linear blends everywhere.

#include <algorithm>
#include <array>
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

// a + (b - a) * weight / 256 per channel, the red-blue and alpha-green pairs in one step each.
inline uint32_t blend_argb(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t rb = (a & 0x00FF00FFu) * (256 - weight) + (b & 0x00FF00FFu) * weight;
    const uint32_t ag =
        ((a >> 8) & 0x00FF00FFu) * (256 - weight) + ((b >> 8) & 0x00FF00FFu) * weight;
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

class PictureScaler {
  public:
    // Sizes the tables for a source_width x source_height picture shown as width x height
    // pixels; allocates, so call it only when the window's size changes.
    void lay_out(int source_width, int source_height, int width, int height, Scaling scaling,
                 int step_x, int step_y);
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture into target: height rows of width pixels, pitch_pixels apart.
    // row_pixels(r) gives source row r as 0xAARRGGBB values through a callable taking a column.
    template <typename RowPixels>
    void scale(RowPixels row_pixels, uint32_t* target, int pitch_pixels);

    // The 320 x 200 screen through its palette's colours (0xAARRGGBB per entry).
    void scale(const Screen& screen, const std::array<uint32_t, 256>& colours, uint32_t* target,
               int pitch_pixels);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<AxisTap> columns_;
    std::vector<AxisTap> rows_;
    // Each source row widened to the target width, made once per frame for the rows in use.
    std::vector<uint32_t> expanded_;
    std::vector<uint8_t> expanded_done_;
};

template <typename RowPixels>
void PictureScaler::scale(RowPixels row_pixels, uint32_t* target, int pitch_pixels) {
    if (columns_.empty())
        return;
    const auto width = static_cast<std::size_t>(width_);
    std::fill(expanded_done_.begin(), expanded_done_.end(), uint8_t{0});
    const auto expanded = [&](int row) -> const uint32_t* {
        uint32_t* line = expanded_.data() + static_cast<std::size_t>(row) * width;
        if (expanded_done_[static_cast<std::size_t>(row)] == 0) {
            const auto source = row_pixels(row);
            for (std::size_t x = 0; x < width; ++x) {
                const AxisTap& tap = columns_[x];
                const uint32_t a = source(tap.first);
                line[x] = tap.weight == 0 ? a : blend_argb(a, source(tap.second), tap.weight);
            }
            expanded_done_[static_cast<std::size_t>(row)] = 1;
        }
        return line;
    };
    for (int y = 0; y < height_; ++y) {
        const AxisTap& tap = rows_[static_cast<std::size_t>(y)];
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
        const uint32_t* first = expanded(tap.first);
        if (tap.weight == 0) {
            std::copy(first, first + width, out);
            continue;
        }
        const uint32_t* second = expanded(tap.second);
        for (std::size_t x = 0; x < width; ++x)
            out[x] = blend_argb(first[x], second[x], tap.weight);
    }
}

}  // namespace relief

#pragma once
// A small picture scaled on the processor straight into the window's own pixels, so that
// showing a frame is one pass over the window and one upload, whatever renderer the desktop
// has.
//
// Each axis is a table made once per window size: for every target pixel the two source pixels
// it lies between and the weight of the second. Sharp scaling is nearest-neighbour to the
// largest whole multiple and then linear to the target size, which puts weights only on the
// target pixels that straddle two source pixels; nearest has none; linear blends everywhere.
//
// A source row is widened to the target's width once, into one of two lines kept here, and every
// target row made of it is a copy of that line, or a blend of two lines; a target row whose
// source rows did not change is not touched at all. Where the processor has AVX2 the widening,
// copies and blends run in its vectors (wide_scaling.h), with the same pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/screen.h"
#include "hosts/window/wide_scaling.h"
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

// blend_argb over a row of count pixels, channel by channel, for a weight of 1..255.
void blend_rows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out,
                std::size_t count);

// Target rows first .. end - 1: what one scale() drew.
struct RowBand {
    int first = 0;
    int end = 0;
    bool operator==(const RowBand&) const = default;
};

// Which loops a scaler runs: the widest the processor has, or the plain ones everywhere.
enum class ScalerLoops { Widest, Plain };

class PictureScaler {
  public:
    explicit PictureScaler(ScalerLoops loops = ScalerLoops::Widest) : loops_(loops) {}

    // Sizes the tables for a source_width x source_height picture shown as width x height
    // pixels; allocates, so call it only when the window's size changes.
    void lay_out(int source_width, int source_height, int width, int height, Scaling scaling,
                 int step_x, int step_y);
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture into target: height rows of width pixels, pitch_pixels apart; only the
    // rows made from a source row r with changed[r] != 0, or every row when changed is empty.
    // source_row(r) gives source row r as 0xAARRGGBB values, valid until the next call. Returns
    // the bands of target rows written, top to bottom.
    template <typename SourceRow>
    std::span<const RowBand> scale(SourceRow source_row, std::span<const uint8_t> changed,
                                   uint32_t* target, int pitch_pixels);

    // The 320 x 200 screen through its palette's colours (0xAARRGGBB per entry).
    std::span<const RowBand> scale(const Screen& screen, const std::array<uint32_t, 256>& colours,
                                   std::span<const uint8_t> changed, uint32_t* target,
                                   int pitch_pixels);

  private:
    // Pure target pixels along a row: count copies of one source pixel from start on.
    struct Run {
        uint16_t source = 0;
        uint16_t start = 0;
        uint16_t count = 0;
    };
    // A target pixel between two source pixels.
    struct Blend {
        uint16_t x = 0;
        AxisTap tap;
    };
    // Runs are written a whole block at a time, past their end into the next run's pixels
    // (written after) or the line's spare pixels.
    static constexpr int kRunBlock = 8;
    ScalerLoops loops_;
    bool wide_ = false;  // the vector loops run
    // A row's chunks, when the vector loops run and the scaling enlarges: they widen every row.
    std::vector<ChunkTaps> chunks_;
    // Rows with many blends are widened another way: both source pixels of every target pixel
    // fetched into a line each, then blended in one pass, pure pixels by a weight of 0.
    bool gathered_ = false;
    std::vector<AxisTap> columns_;
    std::vector<uint8_t> column_take_;   // per byte of the line: the weight of the second
    std::vector<uint16_t> column_keep_;  // and of the first, 256 - take
    std::array<std::vector<uint32_t>, 2> fetched_;

    // Source row `row`, widened, in the line kept for it.
    template <typename SourceRow>
    const uint32_t* widened(SourceRow& source_row, int row);
    void widen(const uint32_t* source, uint32_t* line);

    int width_ = 0;
    int height_ = 0;
    std::vector<Run> runs_;
    std::vector<Blend> blends_;
    std::vector<AxisTap> rows_;
    // Two widened source rows, an even and an odd one: a blend needs two neighbours.
    std::array<std::vector<uint32_t>, 2> lines_;
    std::array<int, 2> line_rows_{-1, -1};
    std::vector<uint32_t> source_colours_;  // a screen row through its palette
    std::vector<RowBand> bands_;            // room for the most bands a picture can have
};

template <typename SourceRow>
const uint32_t* PictureScaler::widened(SourceRow& source_row, int row) {
    const auto slot = static_cast<std::size_t>(row & 1);
    if (line_rows_[slot] != row) {
        widen(source_row(row), lines_[slot].data());
        line_rows_[slot] = row;
    }
    return lines_[slot].data();
}

template <typename SourceRow>
std::span<const RowBand> PictureScaler::scale(SourceRow source_row,
                                              std::span<const uint8_t> changed, uint32_t* target,
                                              int pitch_pixels) {
    line_rows_ = {-1, -1};
    std::size_t bands = 0;
    const auto width = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        const AxisTap& tap = rows_[static_cast<std::size_t>(y)];
        if (!changed.empty() && changed[tap.first] == 0 && changed[tap.second] == 0)
            continue;
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
        const uint32_t* first = widened(source_row, tap.first);
        if (tap.weight == 0 && wide_)
            copy_row_wide(first, out, width);
        else if (tap.weight == 0)
            std::memcpy(out, first, width * sizeof(uint32_t));
        else if (wide_)
            blend_rows_wide(first, widened(source_row, tap.second), tap.weight, out, width);
        else
            blend_rows(first, widened(source_row, tap.second), tap.weight, out, width);
        if (bands > 0 && bands_[bands - 1].end == y)
            bands_[bands - 1].end = y + 1;
        else
            bands_[bands++] = {y, y + 1};
    }
    if (wide_)
        finish_rows_wide();
    return {bands_.data(), bands};
}

}  // namespace relief

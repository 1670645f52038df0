/*
 * Shrinks an ARGB picture in two passes, first along the rows and then down the columns, from tap
 * tables worked out beforehand for each axis. lay_out fills the tables and sizes the picture
 * between the passes; shrink only reads the tables, so it needs an earlier lay_out for the same
 * source size. Both passes go through weighted, which counts on the shares of a target pixel
 * adding up to exactly 65536.
 */
#include "hosts/window/area_shrinker.h"

#include <algorithm>

namespace relief {

namespace {

// A lone tap holds this whole share, one more than 16 bits can, so shares are kept in 32.
constexpr uint32_t kWhole = 65536;

// The weighted sum of taps, one ARGB channel in each of four sums, rounded back to a pixel.
uint32_t weighted(const uint32_t* pixels, std::ptrdiff_t stride, const uint16_t* source,
                  const uint32_t* share, uint32_t taps) {
    uint64_t sums[4] = {};
    for (uint32_t i = 0; i < taps; ++i) {
        const uint32_t p = pixels[static_cast<std::ptrdiff_t>(source[i]) * stride];
        for (int channel = 0; channel < 4; ++channel)
            sums[channel] += uint64_t{p >> (8 * channel) & 0xFF} * share[i];
    }
    uint32_t pixel = 0;
    // Half a unit is added to round to nearest. As the shares add up to kWhole, a channel ends at
    // 255 at most and cannot spill into the next one.
    for (int channel = 0; channel < 4; ++channel)
        pixel |= static_cast<uint32_t>((sums[channel] + kWhole / 2) / kWhole) << (8 * channel);
    return pixel;
}

}  // namespace

void AreaShrinker::Axis::lay_out(int source_length, int target_length) {
    // The leading 0 lets the taps of target pixel t run from first[t] up to first[t + 1], the last
    // pixel included.
    first.assign(1, 0);
    source.clear();
    share.clear();
    // In units of 1 / (source_length * target_length): source pixel s spans [s T, (s + 1) T)
    // and target pixel t spans [t S, (t + 1) S), so every edge is a whole number.
    const int64_t s_units = target_length;
    const int64_t t_units = source_length;
    for (int t = 0; t < target_length; ++t) {
        const int64_t begin = t * t_units;
        const int64_t end = begin + t_units;
        uint32_t given = 0;
        // For 3 pixels shrunk to 2, target 0 spans [0, 3): source 0 overlaps by 2 and gets 43690,
        // source 1 takes the remaining 21846.
        for (int64_t s = begin / s_units; s * s_units < end; ++s) {
            const int64_t overlap = std::min(end, (s + 1) * s_units) - std::max(begin, s * s_units);
            auto part = static_cast<uint32_t>(overlap * kWhole / t_units);
            if ((s + 1) * s_units >= end)
                part = kWhole - given;  // the last tap takes what rounding left
            source.push_back(static_cast<uint16_t>(s));
            share.push_back(part);
            given += part;
        }
        first.push_back(static_cast<uint32_t>(source.size()));
    }
}

void AreaShrinker::lay_out(int source_width, int source_height, int width, int height) {
    source_width_ = source_width;
    source_height_ = source_height;
    width_ = std::clamp(width, 1, source_width);
    height_ = std::clamp(height, 1, source_height);
    columns_.lay_out(source_width_, width_);
    rows_.lay_out(source_height_, height_);
    narrowed_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(source_height_),
                     0);
}

void AreaShrinker::shrink(const uint32_t* source, uint32_t* target) {
    for (int y = 0; y < source_height_; ++y) {
        const uint32_t* row = source + static_cast<std::ptrdiff_t>(y) * source_width_;
        uint32_t* out = narrowed_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            const uint32_t at = columns_.first[x];
            out[x] = weighted(row, 1, &columns_.source[at], &columns_.share[at],
                              columns_.first[x + 1] - at);
        }
    }
    // Neighbours in a column of narrowed_ lie width_ apart, hence the stride.
    for (int y = 0; y < height_; ++y) {
        const uint32_t at = rows_.first[y];
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            out[x] = weighted(narrowed_.data() + x, width_, &rows_.source[at], &rows_.share[at],
                              rows_.first[y + 1] - at);
        }
    }
}

}  // namespace relief

#include "hosts/window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/surface.h"

namespace relief {

namespace {

// a + (b - a) * weight / 256 per channel, the red-blue and alpha-green pairs in one step each.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t rb = (a & 0x00FF00FFu) * (256 - weight) + (b & 0x00FF00FFu) * weight;
    const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * (256 - weight) + ((b >> 8) & 0x00FF00FFu) * weight;
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

std::vector<AxisTap> axis_taps(int source_length, int target_length, Scaling scaling, int step) {
    std::vector<AxisTap> taps(static_cast<std::size_t>(std::max(target_length, 1)));
    const int last = source_length - 1;
    for (int t = 0; t < static_cast<int>(taps.size()); ++t) {
        AxisTap& tap = taps[static_cast<std::size_t>(t)];
        if (scaling == Scaling::Nearest) {
            const int s = std::min(last, static_cast<int>(int64_t{t} * source_length /
                                                          static_cast<int64_t>(taps.size())));
            tap = {static_cast<uint16_t>(s), static_cast<uint16_t>(s), 0};
            continue;
        }
        // The target pixel's centre in the intermediate picture: the source itself for linear,
        // its whole multiple for sharp.
        const int factor = scaling == Scaling::Sharp ? std::max(step, 1) : 1;
        const double middle_length = double(source_length) * factor;
        const double at = (t + 0.5) * middle_length / double(taps.size()) - 0.5;
        const double clamped = std::clamp(at, 0.0, middle_length - 1.0);
        const int below = static_cast<int>(std::floor(clamped));
        const int above = std::min(below + 1, source_length * factor - 1);
        const int first = below / factor;
        const int second = above / factor;
        const auto weight = static_cast<uint16_t>(std::lround((clamped - below) * 256.0));
        if (first == second || weight == 0) {
            tap = {static_cast<uint16_t>(first), static_cast<uint16_t>(first), 0};
        } else if (weight >= 256) {
            tap = {static_cast<uint16_t>(second), static_cast<uint16_t>(second), 0};
        } else {
            tap = {static_cast<uint16_t>(first), static_cast<uint16_t>(second), weight};
        }
    }
    return taps;
}

void PictureScaler::lay_out(int width, int height, Scaling scaling, int step_x, int step_y) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    columns_ = axis_taps(kSurfaceWidth, width_, scaling, step_x);
    rows_ = axis_taps(kSurfaceHeight, height_, scaling, step_y);
    expanded_.assign(static_cast<std::size_t>(width_) * kSurfaceHeight, 0);
    expanded_for_.assign(kSurfaceHeight, -1);
}

void PictureScaler::scale(const Screen& screen, const std::array<uint32_t, 256>& colours,
                          uint32_t* target, int pitch_pixels) {
    if (columns_.empty())
        return;
    const auto width = static_cast<std::size_t>(width_);
    std::fill(expanded_for_.begin(), expanded_for_.end(), -1);
    // A source row widened once per frame, however many target rows use it.
    const auto expanded = [&](int row) -> const uint32_t* {
        uint32_t* line = expanded_.data() + static_cast<std::size_t>(row) * width;
        if (expanded_for_[static_cast<std::size_t>(row)] != row) {
            const uint8_t* source = screen.data() + surface_offset(row, 0);
            for (std::size_t x = 0; x < width; ++x) {
                const AxisTap& tap = columns_[x];
                const uint32_t a = colours[source[tap.first]];
                line[x] = tap.weight == 0 ? a : blend(a, colours[source[tap.second]], tap.weight);
            }
            expanded_for_[static_cast<std::size_t>(row)] = row;
        }
        return line;
    };
    for (int y = 0; y < height_; ++y) {
        const AxisTap& tap = rows_[static_cast<std::size_t>(y)];
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
        const uint32_t* first = expanded(tap.first);
        if (tap.weight == 0) {
            std::memcpy(out, first, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* second = expanded(tap.second);
        for (std::size_t x = 0; x < width; ++x)
            out[x] = blend(first[x], second[x], tap.weight);
    }
}

}  // namespace relief

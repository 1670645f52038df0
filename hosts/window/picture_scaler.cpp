#include "hosts/window/picture_scaler.h"

#include <algorithm>
#include <cmath>

#include "core/surface.h"

namespace relief {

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

void PictureScaler::lay_out(int source_width, int source_height, int width, int height,
                            Scaling scaling, int step_x, int step_y) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    columns_ = axis_taps(source_width, width_, scaling, step_x);
    rows_ = axis_taps(source_height, height_, scaling, step_y);
    expanded_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(source_height), 0);
    expanded_done_.assign(static_cast<std::size_t>(source_height), 0);
}

void PictureScaler::scale(const Screen& screen, const std::array<uint32_t, 256>& colours,
                          uint32_t* target, int pitch_pixels) {
    scale(
        [&](int row) {
            const uint8_t* source = screen.data() + surface_offset(row, 0);
            return [source, &colours](int column) { return colours[source[column]]; };
        },
        target, pitch_pixels);
}

}  // namespace relief

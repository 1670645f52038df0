#include "relief_two/smooth_heights.h"

#include <algorithm>
#include <cstdint>

#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief {

void smooth_heights_scalar(ConstBumpMap source, FrameBuffer destination) {
    const uint8_t* const heights = source.data();
    uint8_t* const smoothed = destination.data();
    for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
        const auto sum = static_cast<uint16_t>(heights[p - kSurfaceWidth] + heights[p - 1] +
                                               heights[p + 1] + heights[p + kSurfaceWidth]);
        // In 16 bits and with a maximum in place of a test, the compilers vectorise the loop
        // eight or sixteen pixels a vector: 9.3-11.0 against 16.0-17.5 us a frame natively,
        // 18.5-21.8 against 33.3-35.9 in node's V8 (with the copy back).
        const auto quarter = static_cast<uint8_t>(sum >> 2);
        smoothed[p] = static_cast<uint8_t>(std::max<uint8_t>(quarter, 1) - 1);
    }
}

void smooth_heights(ConstBumpMap source, FrameBuffer destination) {
    if (simd_scalar_forced()) {
        smooth_heights_scalar(source, destination);
    } else {
        smooth_heights_simd(source, destination);
    }
}

}  // namespace relief

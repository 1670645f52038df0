#include "relief_two/smooth_heights.h"

#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief {

void smooth_heights_scalar(ConstBumpMap source, FrameBuffer destination) {
    const uint8_t* const heights = source.data();
    uint8_t* const smoothed = destination.data();
    for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
        const unsigned sum = unsigned{heights[p - kSurfaceWidth]} + heights[p - 1] +
                             heights[p + 1] + heights[p + kSurfaceWidth];
        unsigned v = sum >> 2;
        if (v != 0)
            --v;
        smoothed[p] = static_cast<uint8_t>(v);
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

#include "relief_two/smooth_heights.h"

#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief {

void smooth_heights_scalar(ConstBumpMap field, FrameBuffer smoothed) {
    const uint8_t* const source = field.data();
    uint8_t* const destination = smoothed.data();
    for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
        const unsigned sum = unsigned{source[p - kSurfaceWidth]} + source[p - 1] + source[p + 1] +
                             source[p + kSurfaceWidth];
        unsigned v = sum >> 2;
        if (v != 0)
            --v;
        destination[p] = static_cast<uint8_t>(v);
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

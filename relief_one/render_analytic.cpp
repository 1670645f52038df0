/*
 * Lights each pixel by multiplying two factors, one per axis, that fall as the slope departs from
 * the pixel's offset from the light. A dispatcher picks between this plain loop and the vector
 * form.
 */
#include "relief_one/render_analytic.h"

#include <cstdlib>

#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief {

namespace {

// 128 - |slope - offset|, floored at 0: each unit of mismatch costs one unit of light.
inline int axis_factor(int slope, int offset) {
    const int f = 128 - std::abs(slope - offset);
    return f > 0 ? f : 0;
}

}  // namespace

void render_analytic_scalar(ConstBumpMap bump, LightPos light, FrameBuffer frame) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        const int ey = row + 1 - light.y;
        const uint8_t* const heights = bump.row(row);
        uint8_t* const pixels = frame.row(row);
        for (int column = 0; column < 318; ++column) {
            const uint8_t* const h = heights + column;
            const int dx = int{h[1]} - int{h[-1]};
            const int dy = int{h[kSurfaceWidth]} - int{h[-kSurfaceWidth]};
            const int ex = column + 2 - light.x;
            // With dx = 10, ex = 30 and dy = ey = 0 the factors are 108 and 128, giving 13824 >> 6
            // = 216.
            const unsigned value =
                static_cast<unsigned>(axis_factor(dx, ex) * axis_factor(dy, ey)) >> 6;
            // Two full factors give 16384 >> 6 = 256, which the byte cast would turn into black
            // without the cap.
            pixels[column] = static_cast<uint8_t>(value > 255 ? 255 : value);
        }
    }
}

void render_analytic(ConstBumpMap bump, LightPos light, FrameBuffer frame) {
    if (simd_scalar_forced()) {
        render_analytic_scalar(bump, light, frame);
    } else {
        render_analytic_simd(bump, light, frame);
    }
}

}  // namespace relief

#include "relief_two/render_with_light_map.h"

#include "core/simd_dispatch.h"
#include "core/slope_byte.h"
#include "core/surface.h"

namespace relief {

namespace {

inline bool in_light_map(int16_t coordinate) {
    return coordinate >= 0 && coordinate <= 255;
}

}  // namespace

void render_with_light_map_scalar(const uint8_t* heights, const uint8_t* light_map, int16_t lx,
                                  int16_t ly, uint8_t* target) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            const int p = surface_offset(row, column);
            const uint8_t nx = slope_byte(heights[p - 1], heights[p + 1]);
            const uint8_t ny = slope_byte(heights[p - kSurfaceWidth], heights[p + kSurfaceWidth]);
            // The lookup point is a signed 16-bit value; the column term carries a + 1.
            const auto x = static_cast<int16_t>(nx + (column + 1 - lx));
            const auto y = static_cast<int16_t>(ny + (row - ly));
            target[p] = in_light_map(x) && in_light_map(y) ? light_map[(x << 8) | y] : 0;
        }
    }
}

void render_with_light_map(const uint8_t* heights, const uint8_t* light_map, int16_t lx, int16_t ly,
                           uint8_t* target) {
    if (simd_scalar_forced()) {
        render_with_light_map_scalar(heights, light_map, lx, ly, target);
    } else {
        render_with_light_map_simd(heights, light_map, lx, ly, target);
    }
}

}  // namespace relief

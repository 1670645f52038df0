/*
 * Lights the relief by table lookup, choosing the plain or the vector form on each call; the plain
 * one reads the full map, not the folded quadrant.
 */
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

void render_with_light_map_scalar(ConstBumpMap heights, ConstLightMap light_map, int16_t lx,
                                  int16_t ly, FrameBuffer target) {
    const uint8_t* const cells = light_map.data();
    for (int row = 0; row < kSurfaceHeight; ++row) {
        const uint8_t* const line = heights.row(row);
        uint8_t* const pixels = target.row(row);
        for (int column = 0; column < kSurfaceWidth; ++column) {
            const uint8_t* const h = line + column;
            // Rows lie end to end, so column 0 takes its left neighbour from the end of the row
            // above, and column 319 its right one from the start of the row below.
            const uint8_t nx = slope_byte(h[-1], h[1]);
            const uint8_t ny = slope_byte(h[-kSurfaceWidth], h[kSurfaceWidth]);
            // The lookup point is a signed 16-bit value; the column term carries a + 1.
            const auto x = static_cast<int16_t>(nx + (column + 1 - lx));
            const auto y = static_cast<int16_t>(ny + (row - ly));
            // The range test keeps the index inside the map's 65536 cells. On flat ground nx is
            // 127: with lx 160, column 159 gives x = 127, while column 300 gives 268 and shows 0.
            pixels[column] = in_light_map(x) && in_light_map(y) ? cells[(x << 8) | y] : 0;
        }
    }
}

void render_with_light_map(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx, int16_t ly,
                           FrameBuffer target) {
    if (simd_scalar_forced()) {
        render_with_light_map_scalar(heights, light_map.map, lx, ly, target);
    } else {
        render_with_light_map_simd(heights, light_map, lx, ly, target);
    }
}

}  // namespace relief

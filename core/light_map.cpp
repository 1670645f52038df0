/*
 * Computes one quadrant of the light spot and mirrors it into the other three, then separately
 * copies one quadrant into a compact table. build_light_map has to run first, since fold_light_map
 * reads its cells.
 */
#include "core/light_map.h"

#include <cstring>

namespace relief {

void build_light_map(LightMap light_map) {
    uint8_t* const map = light_map.data();
    std::memset(map, 0, kLightMapBytes);
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < 128; ++y) {
            const double u = x / 127.5 - 1;
            const double v = y / 127.5 - 1;
            const float q = static_cast<float>((1 - u * u) - v * v);
            if (q < 0)
                continue;
            const double cube = static_cast<double>(q) * q * q;
            // Cell (127, 127) has q of about 0.99997, and 254.98 truncates to 254.
            map[(x << 8) | y] = static_cast<uint8_t>(cube * 255);
        }
    }
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < 128; ++y) {
            const uint8_t t = map[(x << 8) | y];
            map[((255 - x) << 8) | (255 - y)] = t;
            map[(x << 8) | (255 - y)] = t;
            map[((255 - x) << 8) | y] = t;
        }
    }
}

}  // namespace relief

namespace relief {

void fold_light_map(ConstLightMap light_map, LightQuadrant quadrant) {
    const uint8_t* const map = light_map.data();
    for (int fy = 0; fy < kLightQuadrantSide; ++fy) {
        for (int fx = 0; fx < kLightQuadrantSide; ++fx) {
            // The map has x in the high byte, the quadrant y in the high bits: fx = 1, fy = 2
            // copies cell (129, 130) to offset 257.
            quadrant.data()[light_quadrant_offset(fx, fy)] =
                map[((kLightQuadrantSide + fx) << 8) | (kLightQuadrantSide + fy)];
        }
    }
}

}  // namespace relief

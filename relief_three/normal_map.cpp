/*
 * Turns heights into interleaved slope bytes, horizontal then vertical, for one half of the relief
 * per call.
 */
#include "relief_three/normal_map.h"

#include "core/slope_byte.h"
#include "core/surface.h"

namespace relief {

void build_normal_map(ConstBumpMap bump_map, int first_pixel, NormalMapHalf half) {
    const uint8_t* const heights = bump_map.data();
    uint8_t* const entries = half.data();
    for (int i = 0; i < kNormalMapHalfEntries; ++i) {
        // Entry 0 of the lower half is pixel 32000, whose upper neighbour is pixel 31680 in the
        // upper half.
        const int p = first_pixel + i;
        entries[kNormalMapEntryBytes * i] = slope_byte(heights[p - 1], heights[p + 1]);
        entries[kNormalMapEntryBytes * i + 1] =
            slope_byte(heights[p - kSurfaceWidth], heights[p + kSurfaceWidth]);
    }
}

}  // namespace relief

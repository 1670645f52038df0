#include "relief_three/normal_map.h"

#include "core/slope_byte.h"
#include "core/surface.h"

namespace relief {

void build_normal_map(const uint8_t* bump_map, int first_pixel, uint8_t* half) {
    for (int i = 0; i < kNormalMapHalfEntries; ++i) {
        const int p = first_pixel + i;
        half[kNormalMapEntryBytes * i] = slope_byte(bump_map[p - 1], bump_map[p + 1]);
        half[kNormalMapEntryBytes * i + 1] =
            slope_byte(bump_map[p - kSurfaceWidth], bump_map[p + kSurfaceWidth]);
    }
}

}  // namespace relief

// The floor loops; the stencil is compiled once per Highway target, like the kernels.

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target it compiles, so this
// path has to stay this file's own; a wrong one would build the stencil's other copies from
// something else.
#define HWY_TARGET_INCLUDE "bench/floor_loops.cpp"
#include "bench/floor_loops.h"

#include "core/light_map_cells.h"
#include "core/simd_table.h"
#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace relief::bench::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void stencil_only_lanes(const uint8_t* source, uint8_t* destination) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    // There is no tail loop: the lane count has to divide 64000, as 64 does in 1000 steps. The
    // loads run from 320 bytes before source to 320 past its end, hence the margins.
    for (size_t p = 0; p < kSurfaceBytes; p += lanes) {
        const auto above = hn::LoadU(d8, source + p - kSurfaceWidth);
        const auto below = hn::LoadU(d8, source + p + kSurfaceWidth);
        const auto left = hn::LoadU(d8, source + p - 1);
        const auto right = hn::LoadU(d8, source + p + 1);
        hn::StoreU(hn::Or(hn::Or(above, below), hn::Or(left, right)), d8, destination + p);
    }
}

}  // namespace relief::bench::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief::bench {

RELIEF_SIMD_TABLE(stencil_only_lanes);

void stencil_only(const uint8_t* source, uint8_t* destination) {
    RELIEF_SIMD_CALL(stencil_only_lanes)(source, destination);
}

std::vector<uint16_t> row_of_quadrant_offsets() {
    std::vector<uint16_t> offsets(kSurfaceWidth);
    uint32_t x = 0x9E3779B9;
    for (uint16_t& offset : offsets) {
        x = x * 1664525 + 1013904223;
        // The state wraps modulo 2^32; its upper half is used because the low bits of such a
        // generator repeat after short periods.
        offset = static_cast<uint16_t>((x >> 16) % kLightQuadrantBytes);
    }
    return offsets;
}

void lookups_only(const std::vector<uint16_t>& offsets, ConstLightQuadrant quadrant,
                  uint8_t* target, int first_row, int end_row) {
    // Each row reuses the same offsets, and an empty range writes nothing.
    for (int row = first_row; row < end_row; ++row) {
        fetch_light_map_cells(offsets.data(), quadrant.data(), target + row * kSurfaceWidth,
                              kSurfaceWidth);
    }
}

}  // namespace relief::bench
#endif  // HWY_ONCE

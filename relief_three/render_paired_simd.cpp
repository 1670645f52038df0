// render_paired across vector lanes, compiled once per Highway target and picked at run time.
//
// A 16-bit lane holds one normal-map entry (nx in the low byte, ny in the high byte), so a row's
// 640 bytes load straight into lanes with no reordering. A lit pixel reads the cell of the low
// bytes of X and Y, whatever their high bytes, so those low bytes are folded; the range test,
// one sum of the two high bytes, sends an unlit pixel to offset 127 of the quadrant, cell
// (255, 128), which holds 0. core/light_map_row-inl.h does the lookups.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_three/render_paired_simd.cpp"

#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_three/render_paired.h"
// clang-format off
// After foreach_target.h, so that the shared row is compiled for every target too.
#include "core/light_map_row-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

void render_paired_lanes(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                         VideoMemory screen) {
    const hn::ScalableTag<uint16_t> d16;
    if (!light_map_rows_fit(d16)) {
        render_paired_scalar(normal_map, light_map.map, lx, ly, screen);
        return;
    }
    const hn::Repartition<uint8_t, decltype(d16)> d8;
    const auto low_byte = hn::Set(d16, 0x00FF);
    const auto high_byte = hn::Set(d16, 0xFF00);
    const auto slopes = [&](int row, size_t column, auto& nx, auto& ny) {
        const uint8_t* entries = normal_map.row(row);
        const auto entry = hn::BitCast(d16, hn::LoadU(d8, entries + 2 * column));
        nx = hn::And(entry, low_byte);
        ny = hn::ShiftRight<8>(entry);
    };
    const auto zero_cell = hn::Set(d16, light_quadrant_offset(kLightQuadrantSide - 1, 0));
    const auto offsets = [&](auto x, auto y) {
        // The high byte of x + (y & 0xFF00) is the sum of the two high bytes modulo 256.
        const auto lit =
            hn::Eq(hn::And(hn::Add(x, hn::And(y, high_byte)), high_byte), hn::Zero(d16));
        const auto fx = fold_in_range(d16, hn::And(x, low_byte));
        const auto fy = fold_in_range(d16, hn::And(y, low_byte));
        return hn::IfThenElse(lit, hn::Or(hn::ShiftLeft<7>(fy), fx), zero_cell);
    };
    render_light_map_rows(d16, kFirstPairedRow, kEndPairedRow, lx, ly, light_map.quadrant, screen,
                          slopes, offsets);
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_paired_lanes(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                         VideoMemory screen) {
    render_paired_scalar(normal_map, light_map.map, lx, ly, screen);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_paired_lanes);

void render_paired_simd(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                        VideoMemory screen) {
    HWY_DYNAMIC_DISPATCH(render_paired_lanes)(normal_map, light_map, lx, ly, screen);
}

}  // namespace relief
#endif

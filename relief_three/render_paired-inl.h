// render_paired across the lanes of any tag: the vector form runs it on whole vectors, the tests
// on narrower ones too.
//
// A 16-bit lane holds one normal-map entry (nx in the low byte, ny in the high byte), so a row's
// 640 bytes load straight into lanes with no reordering. A lit pixel reads the cell of the low
// bytes of X and Y, whatever their high bytes, so those low bytes are folded; the range test,
// one sum of the two high bytes, sends an unlit pixel to offset 127 of the quadrant, cell
// (255, 128), which holds 0. core/light_map_row-inl.h does the lookups.
//
// Highway compiles this once per target: it is included from a file that includes
// hwy/foreach_target.h, hence the toggled guard in place of #pragma once.

#if defined(RELIEF_THREE_RENDER_PAIRED_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RELIEF_THREE_RENDER_PAIRED_INL_H_
#undef RELIEF_THREE_RENDER_PAIRED_INL_H_
#else
#define RELIEF_THREE_RENDER_PAIRED_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "core/light_map.h"
#include "core/light_map_row-inl.h"
#include "core/surfaces.h"
#include "hwy/highway.h"
#include "relief_three/render_paired.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// The renderer on d16's lanes when a row splits into whole groups of them, and otherwise (too
// few lanes for a group of eight cells, or too many for a row) the plain form.
template <class D16>
HWY_INLINE void render_paired_on(D16 d16, NormalMap normal_map, FoldedLightMap light_map,
                                 int16_t lx, int16_t ly, VideoMemory screen) {
    if (!light_map_rows_fit(d16)) {
        render_paired_scalar(normal_map, light_map.map, lx, ly, screen);
        return;
    }
    const hn::Repartition<uint8_t, D16> d8;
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

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_THREE_RENDER_PAIRED_INL_H_ toggle

// render_with_light_map across the lanes of any tag: the vector form runs it on whole vectors,
// the tests on narrower ones too.
//
// The slope byte is (127 + floor((a - b) / 2)) mod 256, which equals the rounded byte average of
// a and 255 - b, less 1 (mod 256): no widening is needed for it. The lookup coordinates are
// 16-bit arithmetic, wrapping as the plain form's int16_t values do. The plain form shows 0 when
// either coordinate is outside 0..255; here each is folded and capped at 127, which sends it to
// the quadrant's border row or column, all 0: the same 0 with no range test. The lookups
// themselves are core/light_map_row-inl.h's.
//
// Highway compiles this once per target: it is included from a file that includes
// hwy/foreach_target.h, hence the toggled guard in place of #pragma once.

#if defined(RELIEF_TWO_RENDER_WITH_LIGHT_MAP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RELIEF_TWO_RENDER_WITH_LIGHT_MAP_INL_H_
#undef RELIEF_TWO_RENDER_WITH_LIGHT_MAP_INL_H_
#else
#define RELIEF_TWO_RENDER_WITH_LIGHT_MAP_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/light_map.h"
#include "core/light_map_row-inl.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "hwy/highway.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/rounded_average-inl.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// b's bits flipped by an xor with ones, all bits set (all_ones).
template <class D8, class V8>
HWY_INLINE V8 slope_bytes(D8 d8, V8 a, V8 b, V8 ones) {
    return hn::Sub(rounded_average_lanes(a, hn::Xor(b, ones)), hn::Set(d8, 1));
}

// A vector of all bits set, made once per frame. In WebAssembly the compiler would turn each xor
// with it into a v128.not, which V8 compiles to two instructions (a fresh all-ones, then the
// xor) on every group of pixels; hidden from the compiler behind an empty asm, it stays one
// register and each flip one xor (ReliefTwo's renderer 23.8-24.4 against 25.0-25.6 us a frame
// in node's V8).
template <class D8>
HWY_INLINE auto all_ones(D8 d8) {
    auto ones = hn::Set(d8, 0xFF);
#if HWY_TARGET == HWY_WASM
    __asm__("" : "+r"(ones.raw));
#endif
    return ones;
}

// All 200 rows of target from heights and the light map's folded quadrant, for d16 that
// light_map_rows_fit.
template <class D16>
HWY_INLINE void render_with_light_map_rows(D16 d16, ConstBumpMap heights,
                                           ConstLightQuadrant quadrant, int16_t lx, int16_t ly,
                                           FrameBuffer target) {
    const hn::Rebind<uint8_t, D16> d8_narrow;
    const auto last_fold = hn::Set(d16, kLightQuadrantSide - 1);
    const auto ones = all_ones(d8_narrow);
    const auto slopes = [&](int row, size_t column, auto& nx16, auto& ny16) {
        const uint8_t* p = heights.row(row) + column;
        const auto nx =
            slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - 1), hn::LoadU(d8_narrow, p + 1), ones);
        const auto ny = slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - kSurfaceWidth),
                                    hn::LoadU(d8_narrow, p + kSurfaceWidth), ones);
        nx16 = hn::PromoteTo(d16, nx);
        ny16 = hn::PromoteTo(d16, ny);
    };
    const auto offsets = [&](auto x, auto y) {
        const auto fx = hn::Min(fold_in_range(d16, x), last_fold);
        const auto fy = hn::Min(fold_in_range(d16, y), last_fold);
        return hn::Or(hn::ShiftLeft<7>(fy), fx);
    };
    render_light_map_rows(d16, 0, kSurfaceHeight, lx, ly, quadrant, target, slopes, offsets);
}

// The renderer on d16's lanes: the rows above when a row splits into whole groups of them, and
// otherwise (too few lanes for a group of eight cells, or too many for a row) the plain form.
template <class D16>
HWY_INLINE void render_with_light_map_on(D16 d16, ConstBumpMap heights, FoldedLightMap light_map,
                                         int16_t lx, int16_t ly, FrameBuffer target) {
    if (!light_map_rows_fit(d16)) {
        render_with_light_map_scalar(heights, light_map.map, lx, ly, target);
        return;
    }
    render_with_light_map_rows(d16, heights, light_map.quadrant, lx, ly, target);
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_TWO_RENDER_WITH_LIGHT_MAP_INL_H_ toggle

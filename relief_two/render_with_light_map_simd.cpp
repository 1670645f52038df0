// render_with_light_map across vector lanes, compiled once per Highway target and picked at run
// time.
//
// The slope byte is (127 + floor((a - b) / 2)) mod 256, which equals the rounded byte average of
// a and 255 - b, less 1 (mod 256): no widening is needed for it. The lookup coordinates are
// 16-bit arithmetic, wrapping as the plain form's int16_t values do. The plain form shows 0 when
// either coordinate is outside 0..255; here each is folded and capped at 127, which sends it to
// the quadrant's border row or column, all 0: the same 0 with no range test. The lookups
// themselves are core/light_map_row-inl.h's.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/render_with_light_map_simd.cpp"
#include <utility>

#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/render_with_light_map.h"
// clang-format off
// After foreach_target.h, so that the shared row is compiled for every target too.
#include "core/light_map_row-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
namespace {

template <class D8, class V8>
HWY_INLINE V8 slope_bytes(D8 d8, V8 a, V8 b) {
    return hn::Sub(hn::AverageRound(a, hn::Not(b)), hn::Set(d8, 1));
}

}  // namespace

void render_with_light_map_lanes(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    const hn::ScalableTag<uint16_t> d16;
    if (!light_map_rows_fit(d16)) {
        render_with_light_map_scalar(heights, light_map.map, lx, ly, target);
        return;
    }
    const hn::Rebind<uint8_t, decltype(d16)> d8_narrow;
    const auto last_fold = hn::Set(d16, kLightQuadrantSide - 1);
    const auto slopes = [&](int row, size_t column) {
        const uint8_t* p = heights.row(row) + column;
        const auto nx =
            slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - 1), hn::LoadU(d8_narrow, p + 1));
        const auto ny = slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - kSurfaceWidth),
                                    hn::LoadU(d8_narrow, p + kSurfaceWidth));
        return std::pair{hn::PromoteTo(d16, nx), hn::PromoteTo(d16, ny)};
    };
    const auto offsets = [&](auto x, auto y) {
        const auto fx = hn::Min(fold_in_range(d16, x), last_fold);
        const auto fy = hn::Min(fold_in_range(d16, y), last_fold);
        return hn::Or(hn::ShiftLeft<7>(fy), fx);
    };
    render_light_map_rows(d16, 0, kSurfaceHeight, lx, ly, light_map.quadrant, target, slopes,
                          offsets);
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_with_light_map_lanes(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    render_with_light_map_scalar(heights, light_map.map, lx, ly, target);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_with_light_map_lanes);

void render_with_light_map_simd(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                int16_t ly, FrameBuffer target) {
    HWY_DYNAMIC_DISPATCH(render_with_light_map_lanes)(heights, light_map, lx, ly, target);
}

}  // namespace relief
#endif

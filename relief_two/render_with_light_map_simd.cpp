// render_with_light_map across vector lanes, compiled once per Highway target and picked at run
// time.
//
// The slope byte is (127 + floor((a - b) / 2)) mod 256, which equals the rounded byte average of
// a and 255 - b, less 1 (mod 256): no widening is needed for it. The lookup coordinates and their
// range tests are 16-bit arithmetic, wrapping as the plain form's int16_t values do; the
// lookups themselves are core/light_map_row-inl.h's.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/render_with_light_map_simd.cpp"

#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/render_with_light_map.h"
// clang-format off
// After foreach_target.h, so that the shared row and average are compiled for every target too.
#include "core/light_map_row-inl.h"
#include "relief_two/rounded_average-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
namespace {

template <class D8, class V8>
HWY_INLINE V8 slope_bytes(D8 d8, V8 a, V8 b) {
    return hn::Sub(rounded_average_lanes(a, hn::Not(b)), hn::Set(d8, 1));
}

}  // namespace

void render_with_light_map_lanes(ConstBumpMap heights, ConstLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    const hn::ScalableTag<uint16_t> d16;
    if (!light_map_rows_fit(d16)) {
        render_with_light_map_scalar(heights, light_map, lx, ly, target);
        return;
    }
    const hn::Rebind<uint8_t, decltype(d16)> d8_narrow;
    const auto high_byte = hn::Set(d16, 0xFF00);
    const auto slopes = [&](int row, size_t column, auto& nx16, auto& ny16) {
        const uint8_t* p = heights.row(row) + column;
        const auto nx =
            slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - 1), hn::LoadU(d8_narrow, p + 1));
        const auto ny = slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - kSurfaceWidth),
                                    hn::LoadU(d8_narrow, p + kSurfaceWidth));
        nx16 = hn::PromoteTo(d16, nx);
        ny16 = hn::PromoteTo(d16, ny);
    };
    // Both in 0..255 exactly when neither has a bit in its high byte.
    const auto in_range = [&](auto x, auto y) {
        return hn::Eq(hn::And(hn::Or(x, y), high_byte), hn::Zero(d16));
    };
    render_light_map_rows(d16, 0, kSurfaceHeight, lx, ly, light_map, target, slopes, in_range);
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_with_light_map_lanes(ConstBumpMap heights, ConstLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    render_with_light_map_scalar(heights, light_map, lx, ly, target);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_with_light_map_lanes);

void render_with_light_map_simd(ConstBumpMap heights, ConstLightMap light_map, int16_t lx,
                                int16_t ly, FrameBuffer target) {
    HWY_DYNAMIC_DISPATCH(render_with_light_map_lanes)(heights, light_map, lx, ly, target);
}

}  // namespace relief
#endif

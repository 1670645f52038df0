// render_analytic across vector lanes, compiled once per Highway target and picked at run time.
//
// A 16-bit lane holds two neighbouring bytes of a row, so one unaligned load at p - 1 gives the
// left neighbour of an even pixel in its low byte and that of the following odd pixel in its
// high byte; masking and shifting split the even and odd pixels without any shuffle. Every
// intermediate of the plain form fits 16 bits: slopes and light offsets stay within -542..542,
// the factors within 0..128, their product within 0..16384.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_one/render_analytic_simd.cpp"
#include <algorithm>

#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_one/render_analytic.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
namespace {

constexpr int kRenderedColumns = 318;
constexpr int kFarOff = 1024;

// 128 - |slope - offset|, floored at 0.
template <class D16, class V16>
HWY_INLINE auto axis_factor(D16 d16, V16 slope, V16 offset) {
    const hn::RebindToUnsigned<D16> du16;
    return hn::SaturatedSub(hn::Set(du16, 128), hn::BitCast(du16, hn::Abs(hn::Sub(slope, offset))));
}

// Columns 0..317 of one row. The last group of lanes is placed to end at column 317, overlapping
// the group before it: overlapped pixels are computed twice to the same values, and columns 318
// and 319 are never written.
template <class D16>
HWY_INLINE void render_row(D16 d16, const uint8_t* bump, uint8_t* frame, int light_x, int ey) {
    const hn::Repartition<uint8_t, D16> d8;
    const hn::RebindToUnsigned<D16> du16;
    const int pixels = static_cast<int>(hn::Lanes(d8));
    const auto low_byte = hn::Set(du16, 0x00FF);
    const auto cap = hn::Set(du16, 255);
    const auto ey_lanes = hn::Set(d16, static_cast<int16_t>(ey));
    // ex of the even pixel in lane i of a group that starts at column 0: 2i + 2 - lx.
    const auto even_columns = hn::Iota(d16, 0);
    const auto first_ex = hn::Sub(hn::Add(even_columns, even_columns),
                                  hn::Set(d16, static_cast<int16_t>(light_x - 2)));
    const auto one = hn::Set(d16, 1);

    const auto even = [&](auto word) { return hn::BitCast(d16, hn::And(word, low_byte)); };
    const auto odd = [&](auto word) { return hn::BitCast(d16, hn::ShiftRight<8>(word)); };

    int column = 0;
    for (;;) {
        if (column + pixels > kRenderedColumns)
            column = kRenderedColumns - pixels;
        const uint8_t* p = bump + column;
        const auto left = hn::BitCast(du16, hn::LoadU(d8, p - 1));
        const auto right = hn::BitCast(du16, hn::LoadU(d8, p + 1));
        const auto above = hn::BitCast(du16, hn::LoadU(d8, p - kSurfaceWidth));
        const auto below = hn::BitCast(du16, hn::LoadU(d8, p + kSurfaceWidth));
        const auto ex_even = hn::Add(first_ex, hn::Set(d16, static_cast<int16_t>(column)));
        const auto ex_odd = hn::Add(ex_even, one);

        const auto fx_even = axis_factor(d16, hn::Sub(even(right), even(left)), ex_even);
        const auto fy_even = axis_factor(d16, hn::Sub(even(below), even(above)), ey_lanes);
        const auto fx_odd = axis_factor(d16, hn::Sub(odd(right), odd(left)), ex_odd);
        const auto fy_odd = axis_factor(d16, hn::Sub(odd(below), odd(above)), ey_lanes);
        // Only fx = fy = 128 reaches 256; the cap brings it to 255.
        const auto value_even = hn::Min(hn::ShiftRight<6>(hn::Mul(fx_even, fy_even)), cap);
        const auto value_odd = hn::Min(hn::ShiftRight<6>(hn::Mul(fx_odd, fy_odd)), cap);
        const auto values = hn::Or(value_even, hn::ShiftLeft<8>(value_odd));
        hn::StoreU(hn::BitCast(d8, values), d8, frame + column);

        if (column + pixels == kRenderedColumns)
            break;
        column += pixels;
    }
}

}  // namespace

void render_analytic_lanes(const uint8_t* bump, LightPos light, uint8_t* frame) {
    const hn::ScalableTag<int16_t> d16;
    // A row must hold at least one group of lanes.
    if (hn::Lanes(d16) * 2 > static_cast<size_t>(kRenderedColumns)) {
        render_analytic_scalar(bump, light, frame);
        return;
    }
    // Past 1024 columns or rows off the screen every factor is 0 whatever the slopes, so a light
    // beyond that is as good as one at 1024, and the offsets stay well within 16 bits.
    const int light_x = std::clamp(int{light.x}, -kFarOff, kFarOff);
    const int light_y = std::clamp(int{light.y}, -kFarOff, kFarOff);
    for (int row = 0; row < kSurfaceHeight; ++row) {
        const int first = row * kSurfaceWidth;
        render_row(d16, bump + first, frame + first, light_x, row + 1 - light_y);
    }
}
#else
// One lane cannot hold two pixels; Highway's one-lane target takes the plain form.
void render_analytic_lanes(const uint8_t* bump, LightPos light, uint8_t* frame) {
    render_analytic_scalar(bump, light, frame);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_analytic_lanes);

void render_analytic_simd(const uint8_t* bump, LightPos light, uint8_t* frame) {
    HWY_DYNAMIC_DISPATCH(render_analytic_lanes)(bump, light, frame);
}

}  // namespace relief
#endif

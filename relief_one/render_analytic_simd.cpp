// render_analytic across vector lanes, compiled once per Highway target and picked at run time.
//
// A 16-bit lane holds two neighbouring bytes of a row, so an unaligned load at p - 1 gives the
// left neighbour of an even pixel in its low byte, and one at p that of the following odd pixel:
// a mask splits the even and odd pixels without any shuffle. Loading twice and masking measured
// faster than shifting the high bytes down, as the shifts compete for fewer execution units.
// The column offsets from the light are the same for every row and are worked out once. Every
// intermediate of the plain form fits 16 bits: slopes and light offsets stay within -542..542,
// the factors within 0..128, their product within 0..16384.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_one/render_analytic_simd.cpp"
#include <algorithm>

#include "core/simd_table.h"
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
template <class V16>
HWY_INLINE auto axis_factor(V16 slope, V16 offset) {
    const hn::RebindToUnsigned<hn::DFromV<V16>> du16;
    return hn::SaturatedSub(hn::Set(du16, 128), hn::BitCast(du16, hn::Abs(hn::Sub(slope, offset))));
}

// Where each group of lanes of a row starts, and the column offsets from the light of its even
// and odd pixels: the same for every row of a frame, so worked out once per frame.
struct RowGroups {
    static constexpr int kMaxGroups = kRenderedColumns / 2 + 1;
    int count = 0;
    int columns[kMaxGroups] = {};
    // Each group holds two pixels a lane; only the last one overlaps.
    HWY_ALIGN int16_t ex[kRenderedColumns + 2 * HWY_LANES(int16_t)] = {};
};

// The last group of lanes is placed to end at column 317, overlapping the group before it:
// overlapped pixels are computed twice to the same values, and columns 318 and 319 are never
// written.
template <class D16>
HWY_INLINE void plan_row_groups(D16 d16, int light_x, RowGroups& groups) {
    const size_t lanes = hn::Lanes(d16);
    const int pixels = static_cast<int>(2 * lanes);
    // ex of the even pixel in lane i of a group that starts at column 0: 2i + 2 - lx.
    const auto even_columns = hn::Iota(d16, 0);
    const auto first_ex = hn::Sub(hn::Add(even_columns, even_columns),
                                  hn::Set(d16, static_cast<int16_t>(light_x - 2)));
    groups.count = 0;
    for (int column = 0;; column += pixels) {
        const int start = std::min(column, kRenderedColumns - pixels);
        const auto ex_even = hn::Add(first_ex, hn::Set(d16, static_cast<int16_t>(start)));
        int16_t* ex = groups.ex + 2 * lanes * groups.count;
        hn::Store(ex_even, d16, ex);
        hn::Store(hn::Add(ex_even, hn::Set(d16, 1)), d16, ex + lanes);
        groups.columns[groups.count++] = start;
        if (start + pixels == kRenderedColumns)
            break;
    }
}

// Columns 0..317 of one row; bump and frame point at the row's first byte in each block.
template <class D16>
HWY_INLINE void render_row(D16 d16, const uint8_t* bump, uint8_t* frame, const RowGroups& groups,
                           int ey) {
    const hn::Repartition<uint8_t, D16> d8;
    const hn::RebindToUnsigned<D16> du16;
    const size_t lanes = hn::Lanes(d16);
    const auto low_byte = hn::Set(du16, 0x00FF);
    const auto cap = hn::Set(du16, 255);
    const auto ey_lanes = hn::Set(d16, static_cast<int16_t>(ey));
    // The byte at an address, in the low byte of each lane: the even pixels' neighbours from
    // one address, the odd pixels' from the next.
    const auto low = [&](const uint8_t* at) {
        return hn::BitCast(d16, hn::And(hn::BitCast(du16, hn::LoadU(d8, at)), low_byte));
    };

    for (int group = 0; group < groups.count; ++group) {
        const int column = groups.columns[group];
        const uint8_t* p = bump + column;
        const auto ex_even = hn::Load(d16, groups.ex + 2 * lanes * group);
        const auto ex_odd = hn::Load(d16, groups.ex + 2 * lanes * group + lanes);

        const auto fx_even = axis_factor(hn::Sub(low(p + 1), low(p - 1)), ex_even);
        const auto fy_even =
            axis_factor(hn::Sub(low(p + kSurfaceWidth), low(p - kSurfaceWidth)), ey_lanes);
        const auto fx_odd = axis_factor(hn::Sub(low(p + 2), low(p)), ex_odd);
        const auto fy_odd =
            axis_factor(hn::Sub(low(p + 1 + kSurfaceWidth), low(p + 1 - kSurfaceWidth)), ey_lanes);
        // Only fx = fy = 128 reaches 256; the cap brings it to 255.
        const auto value_even = hn::Min(hn::ShiftRight<6>(hn::Mul(fx_even, fy_even)), cap);
        const auto value_odd = hn::Min(hn::ShiftRight<6>(hn::Mul(fx_odd, fy_odd)), cap);
        const auto values = hn::Or(value_even, hn::ShiftLeft<8>(value_odd));
        hn::StoreU(hn::BitCast(d8, values), d8, frame + column);
    }
}

}  // namespace

void render_analytic_lanes(ConstBumpMap bump, LightPos light, FrameBuffer frame) {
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
    RowGroups groups;
    plan_row_groups(d16, light_x, groups);
    for (int row = 0; row < kSurfaceHeight; ++row)
        render_row(d16, bump.row(row), frame.row(row), groups, row + 1 - light_y);
}
#else
// One lane cannot hold two pixels; Highway's one-lane target takes the plain form.
void render_analytic_lanes(ConstBumpMap bump, LightPos light, FrameBuffer frame) {
    render_analytic_scalar(bump, light, frame);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(render_analytic_lanes);

void render_analytic_simd(ConstBumpMap bump, LightPos light, FrameBuffer frame) {
    RELIEF_SIMD_CALL(render_analytic_lanes)(bump, light, frame);
}

}  // namespace relief
#endif

// render_with_light_map across vector lanes, compiled once per Highway target and picked at run
// time.
//
// The slope byte is (127 + floor((a - b) / 2)) mod 256, which equals the rounded byte average of
// a and 255 - b, less 1 (mod 256): no widening is needed for it. The lookup coordinates and their
// range tests are 16-bit arithmetic, wrapping as the plain form's int16_t values do; the cells
// are fetched with plain loads and the pixels out of range cleared by the lanes afterwards.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/render_with_light_map_simd.cpp"
#include "core/light_map_cells.h"
#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/render_with_light_map.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
namespace {

template <class D8, class V8>
HWY_INLINE V8 slope_bytes(D8 d8, V8 a, V8 b) {
    return hn::Sub(hn::AverageRound(a, hn::Not(b)), hn::Set(d8, 1));
}

// One row of 320 pixels.
template <class D16>
HWY_INLINE void render_row(D16 d16, const uint8_t* heights, const uint8_t* light_map,
                           uint16_t first_column_term, uint16_t row_term, uint8_t* target) {
    const hn::Rebind<uint8_t, D16> d8_narrow;
    const hn::Repartition<uint8_t, D16> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto high_byte = hn::Set(d16, 0xFF00);
    const auto low_byte = hn::Set(d16, 0x00FF);
    const auto row_terms = hn::Set(d16, row_term);
    // Lane i of the group at column c has the column term c + i + 1 - lx.
    auto column_terms = hn::Iota(d16, first_column_term);
    const auto step = hn::Set(d16, static_cast<uint16_t>(lanes));

    HWY_ALIGN uint16_t indices[kSurfaceWidth];
    HWY_ALIGN uint8_t lit[kSurfaceWidth];
    for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
        const uint8_t* p = heights + column;
        const auto nx =
            slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - 1), hn::LoadU(d8_narrow, p + 1));
        const auto ny = slope_bytes(d8_narrow, hn::LoadU(d8_narrow, p - kSurfaceWidth),
                                    hn::LoadU(d8_narrow, p + kSurfaceWidth));
        const auto x = hn::Add(hn::PromoteTo(d16, nx), column_terms);
        const auto y = hn::Add(hn::PromoteTo(d16, ny), row_terms);
        // Both in 0..255 exactly when neither has a bit in its high byte.
        const auto passes = hn::Eq(hn::And(hn::Or(x, y), high_byte), hn::Zero(d16));
        hn::Store(hn::Or(hn::ShiftLeft<8>(x), hn::And(y, low_byte)), d16, indices + column);
        const auto lit_bytes =
            hn::BitCast(hn::RebindToSigned<D16>(), hn::IfThenElseZero(passes, low_byte));
        hn::Store(hn::DemoteTo(d8_narrow, lit_bytes), d8_narrow, lit + column);
        column_terms = hn::Add(column_terms, step);
    }
    fetch_light_map_cells(indices, light_map, target, kSurfaceWidth);
    for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += hn::Lanes(d8)) {
        hn::StoreU(hn::And(hn::LoadU(d8, target + column), hn::Load(d8, lit + column)), d8,
                   target + column);
    }
}

}  // namespace

void render_with_light_map_lanes(const uint8_t* heights, const uint8_t* light_map, int16_t lx,
                                 int16_t ly, uint8_t* target) {
    const hn::ScalableTag<uint16_t> d16;
    // Rows must split into whole groups of lanes.
    if (kSurfaceWidth % (2 * hn::Lanes(d16)) != 0) {
        render_with_light_map_scalar(heights, light_map, lx, ly, target);
        return;
    }
    const auto first_column_term = static_cast<uint16_t>(1 - lx);
    for (int row = 0; row < kSurfaceHeight; ++row) {
        const int first = surface_offset(row, 0);
        render_row(d16, heights + first, light_map, first_column_term,
                   static_cast<uint16_t>(row - ly), target + first);
    }
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_with_light_map_lanes(const uint8_t* heights, const uint8_t* light_map, int16_t lx,
                                 int16_t ly, uint8_t* target) {
    render_with_light_map_scalar(heights, light_map, lx, ly, target);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_with_light_map_lanes);

void render_with_light_map_simd(const uint8_t* heights, const uint8_t* light_map, int16_t lx,
                                int16_t ly, uint8_t* target) {
    HWY_DYNAMIC_DISPATCH(render_with_light_map_lanes)(heights, light_map, lx, ly, target);
}

}  // namespace relief
#endif

// render_paired across vector lanes, compiled once per Highway target and picked at run time.
//
// A 16-bit lane holds one normal-map entry (nx in the low byte, ny in the high byte), so a row's
// 640 bytes load straight into lanes with no reordering. The lanes work out each pixel's cell
// index and its range test in 16-bit arithmetic that wraps as the plain form's does; the cells
// themselves are fetched with plain loads, which measured faster here than 32-bit gathers, and
// the pixels that fail the test are cleared by the lanes afterwards. Only cells 0..65535 of the
// light map are read.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_three/render_paired_simd.cpp"
#include "core/light_map_cells.h"
#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_three/render_paired.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
namespace {

// One row of 320 pixels from its 320 normal-map entries.
template <class D16>
HWY_INLINE void render_row(D16 d16, const uint8_t* entries, const uint8_t* light_map,
                           uint16_t first_column_term, uint16_t row_term, uint8_t* target) {
    const hn::Repartition<uint8_t, D16> d8;
    const hn::Rebind<uint8_t, D16> d8_narrow;
    const size_t lanes = hn::Lanes(d16);
    const auto low_byte = hn::Set(d16, 0x00FF);
    const auto high_byte = hn::Set(d16, 0xFF00);
    const auto row_terms = hn::Set(d16, row_term);
    // Lane i of the group at column c has the column term c + i + 1 - lx.
    auto column_terms = hn::Iota(d16, first_column_term);
    const auto step = hn::Set(d16, static_cast<uint16_t>(lanes));

    HWY_ALIGN uint16_t indices[kSurfaceWidth];
    HWY_ALIGN uint8_t lit[kSurfaceWidth];
    for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
        const auto entry = hn::BitCast(d16, hn::LoadU(d8, entries + 2 * column));
        const auto x = hn::Add(hn::And(entry, low_byte), column_terms);
        const auto y = hn::Add(hn::ShiftRight<8>(entry), row_terms);
        // The high byte of x + (y & 0xFF00) is the sum of the two high bytes modulo 256.
        const auto passes =
            hn::Eq(hn::And(hn::Add(x, hn::And(y, high_byte)), high_byte), hn::Zero(d16));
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

void render_paired_lanes(NormalMap normal_map, const uint8_t* light_map, int16_t lx, int16_t ly,
                         uint8_t* screen) {
    const hn::ScalableTag<uint16_t> d16;
    // Rows must split into whole groups of lanes.
    if (kSurfaceWidth % (2 * hn::Lanes(d16)) != 0) {
        render_paired_scalar(normal_map, light_map, lx, ly, screen);
        return;
    }
    const auto first_column_term = static_cast<uint16_t>(1 - lx);
    for (int row = kFirstPairedRow; row < kEndPairedRow; ++row) {
        const int half_row = row < kLowerHalfFirstPixel / kSurfaceWidth
                                 ? row
                                 : row - kLowerHalfFirstPixel / kSurfaceWidth;
        const uint8_t* half = row == half_row ? normal_map.upper : normal_map.lower;
        render_row(d16, half + half_row * kNormalMapRowBytes, light_map, first_column_term,
                   static_cast<uint16_t>(row - ly), screen + surface_offset(row, 0));
    }
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_paired_lanes(NormalMap normal_map, const uint8_t* light_map, int16_t lx, int16_t ly,
                         uint8_t* screen) {
    render_paired_scalar(normal_map, light_map, lx, ly, screen);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(render_paired_lanes);

void render_paired_simd(NormalMap normal_map, const uint8_t* light_map, int16_t lx, int16_t ly,
                        uint8_t* screen) {
    HWY_DYNAMIC_DISPATCH(render_paired_lanes)(normal_map, light_map, lx, ly, screen);
}

}  // namespace relief
#endif

// The rows of a light-map renderer across vector lanes: what ReliefTwo's and ReliefThree's fast
// renderers share once each has its pixels' slope bytes and its range test.
//
// Both look up cell (X, Y) with X = nx + column + 1 - lx and Y = ny + row - ly, in 16-bit
// arithmetic that wraps as their plain forms' does, and show 0 where their range test fails.
// The lanes work out a row's cell indices and a keep mask into a small buffer; plain loads then
// fetch the cells, which measured faster than gathers, and the mask clears the failing pixels.
//
// The light map is symmetric (cell (x, y) equals cell (y, x)), so the cell is fetched at
// (Y << 8) | X, which holds the same byte as the plain forms' (X << 8) | Y: in that order the
// lookups of a row walk along one row of the map as the pixels walk along the screen, and stay
// in the first-level cache. Both renderers state this of the map they are given.
//
// Highway compiles this once per target: it is included from a file that includes
// hwy/foreach_target.h, hence the toggled guard in place of #pragma once.

#if defined(RELIEF_CORE_LIGHT_MAP_ROW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RELIEF_CORE_LIGHT_MAP_ROW_INL_H_
#undef RELIEF_CORE_LIGHT_MAP_ROW_INL_H_
#else
#define RELIEF_CORE_LIGHT_MAP_ROW_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "core/light_map_cells.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// True when a row of kSurfaceWidth pixels splits into whole groups of d16's lanes, and those
// into the groups of eight cells that are fetched together.
template <class D16>
HWY_INLINE bool light_map_rows_fit(D16 d16) {
    return kSurfaceWidth % hn::Lanes(d16) == 0 && hn::Lanes(d16) % 8 == 0;
}

// Writes rows first_row .. end_row - 1 of target, the view of a surface (a frame buffer or video
// memory). slopes(row, column, nx, ny) sets nx and ny to the slope bytes of the group of pixels
// starting there, one per 16-bit lane (out parameters, not a returned pair: SVE's sizeless
// vectors cannot be members of a struct); in_range(x, y) gives the lanes whose lookup point
// passes the renderer's range test.
//
// The lanes work out the next row's indices while the plain loads fetch the cells of the row
// before, group by group: the two use different execution units, so each hides the other.
template <class D16, class Target, class Slopes, class InRange>
HWY_INLINE void render_light_map_rows(D16 d16, int first_row, int end_row, int16_t lx, int16_t ly,
                                      ConstLightMap light_map, Target target, Slopes&& slopes,
                                      InRange&& in_range) {
    const hn::Rebind<uint8_t, D16> d8_narrow;
    const hn::RebindToSigned<D16> di16;
    const size_t lanes = hn::Lanes(d16);
    const auto low_byte = hn::Set(d16, 0x00FF);
    // Lane i of the group at column c has the column term c + i + 1 - lx.
    const auto first_column_terms = hn::Iota(d16, static_cast<uint16_t>(1 - lx));
    const auto step = hn::Set(d16, static_cast<uint16_t>(lanes));
    const uint8_t* const cells = light_map.data();

    struct RowLookups {
        HWY_ALIGN uint16_t indices[kSurfaceWidth];
        HWY_ALIGN uint8_t keep[kSurfaceWidth];
    };
    RowLookups rows[2];

    // One group of a row's lookups: cell indices, and 0xFF where the pixel is lit, else 0.
    const auto prepare = [&](int row, size_t column, auto column_terms, RowLookups& lookups) {
        auto nx = hn::Zero(d16);
        auto ny = nx;
        slopes(row, column, nx, ny);
        const auto x = hn::Add(nx, column_terms);
        const auto y = hn::Add(ny, hn::Set(d16, static_cast<uint16_t>(row - ly)));
        hn::Store(hn::Or(hn::ShiftLeft<8>(y), hn::And(x, low_byte)), d16, lookups.indices + column);
        const auto keep = hn::BitCast(di16, hn::IfThenElseZero(in_range(x, y), low_byte));
        hn::Store(hn::DemoteTo(d8_narrow, keep), d8_narrow, lookups.keep + column);
    };

    auto column_terms = first_column_terms;
    for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
        prepare(first_row, column, column_terms, rows[0]);
        column_terms = hn::Add(column_terms, step);
    }
    for (int row = first_row; row < end_row; ++row) {
        const RowLookups& current = rows[(row - first_row) & 1];
        RowLookups& next = rows[(row - first_row + 1) & 1];
        // The last row prepares itself once more, in the buffer nobody reads again.
        const int ahead = row + 1 < end_row ? row + 1 : row;
        uint8_t* out = target.row(row);
        column_terms = first_column_terms;
        for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
            prepare(ahead, column, column_terms, next);
            column_terms = hn::Add(column_terms, step);
            fetch_light_map_cells(current.indices + column, current.keep + column, cells,
                                  out + column, static_cast<int>(lanes));
        }
    }
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_CORE_LIGHT_MAP_ROW_INL_H_ toggle

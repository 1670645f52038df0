// The rows of a light-map renderer across vector lanes: what ReliefTwo's and ReliefThree's fast
// renderers share once each has its pixels' slope bytes and its way of folding a lookup point.
//
// Both look up cell (X, Y) with X = nx + column + 1 - lx and Y = ny + row - ly, in 16-bit
// arithmetic that wraps as their plain forms' does, and show 0 where their range test fails.
// They read the light map's folded quadrant (core/light_map.h), 16 KiB that stay in the
// first-level cache, where the whole map's 64 KiB did not: each renderer turns its lanes' X and
// Y into quadrant offsets, sending a pixel its range test fails to a cell that holds 0. The
// lanes work out a row's offsets into a small buffer; plain loads then fetch the cells, which
// measured faster than gathers.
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

#include "core/light_map.h"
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

// The folded coordinate of each lane's c, as fold_light_coordinate gives it, for c in 0..255:
// with d = c - 128, d for d >= 0 and -d - 1 = ~d below, so d with its sign's bits flipped.
template <class D16, class V16>
HWY_INLINE V16 fold_in_range(D16 d16, V16 c) {
    const hn::RebindToSigned<D16> di16;
    const auto d = hn::BitCast(di16, hn::Sub(c, hn::Set(d16, kLightQuadrantSide)));
    return hn::BitCast(d16, hn::Xor(d, hn::ShiftRight<15>(d)));
}

// Writes rows first_row .. end_row - 1 of target, the view of a surface (a frame buffer or video
// memory). slopes(row, column, nx, ny) sets nx and ny to the slope bytes of the group of pixels
// starting there, one per 16-bit lane (out parameters, not a returned pair: SVE's sizeless
// vectors cannot be members of a struct); offsets(x, y) gives the quadrant offset each lane is to
// show, a cell holding 0 where the renderer's range test fails.
//
// The lanes work out the next row's offsets while the plain loads fetch the cells of the row
// before, group by group: the two use different execution units, so each hides the other.
template <class D16, class Target, class Slopes, class Offsets>
HWY_INLINE void render_light_map_rows(D16 d16, int first_row, int end_row, int16_t lx, int16_t ly,
                                      ConstLightQuadrant quadrant, Target target, Slopes&& slopes,
                                      Offsets&& offsets) {
    const size_t lanes = hn::Lanes(d16);
    // Lane i of the group at column c has the column term c + i + 1 - lx.
    const auto first_column_terms = hn::Iota(d16, static_cast<uint16_t>(1 - lx));
    const auto step = hn::Set(d16, static_cast<uint16_t>(lanes));
    const uint8_t* const cells = quadrant.data();
    HWY_ALIGN uint16_t rows[2][kSurfaceWidth];

    // One group of a row's quadrant offsets.
    const auto prepare = [&](int row, size_t column, auto column_terms, uint16_t* row_offsets) {
        auto nx = hn::Zero(d16);
        auto ny = nx;
        slopes(row, column, nx, ny);
        const auto x = hn::Add(nx, column_terms);
        const auto y = hn::Add(ny, hn::Set(d16, static_cast<uint16_t>(row - ly)));
        hn::Store(offsets(x, y), d16, row_offsets + column);
    };

    auto column_terms = first_column_terms;
    for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
        prepare(first_row, column, column_terms, rows[0]);
        column_terms = hn::Add(column_terms, step);
    }
    for (int row = first_row; row < end_row; ++row) {
        const uint16_t* const current = rows[(row - first_row) & 1];
        uint16_t* const next = rows[(row - first_row + 1) & 1];
        uint8_t* const out = target.row(row);
        if (row + 1 == end_row) {
            fetch_light_map_cells(current, cells, out, kSurfaceWidth);
            break;
        }
        column_terms = first_column_terms;
        for (size_t column = 0; column < static_cast<size_t>(kSurfaceWidth); column += lanes) {
            prepare(row + 1, column, column_terms, next);
            column_terms = hn::Add(column_terms, step);
            fetch_light_map_cells(current + column, cells, out + column, static_cast<int>(lanes));
        }
    }
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_CORE_LIGHT_MAP_ROW_INL_H_ toggle

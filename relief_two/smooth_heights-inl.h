// smooth_heights across byte lanes, over any span of whole groups.
//
// The decayed quarter of four bytes is formed from rounded byte averages without widening. The
// rounded average of complements is the complement of the floor average: avg(~a, ~b) = ~x with
// x = floor((a + b) / 2), and likewise ~y for c and d. With e, f the parities of a + b and
// c + d, the quarter is q = floor((x + y + (e & f)) / 2) = ~avg(~x, ~y - (e & f)); ~y is 0 only
// when c = d = 255, where f = 0, so the subtraction never wraps. The decay, q - 1 floored at 0,
// is then 254 - avg(~x, ~y - (e & f)) floored at 0: one saturating subtraction.
//
// Highway compiles this once per target: it is included from a file that includes
// hwy/foreach_target.h, hence the toggled guard in place of #pragma once.

#if defined(RELIEF_TWO_SMOOTH_HEIGHTS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RELIEF_TWO_SMOOTH_HEIGHTS_INL_H_
#undef RELIEF_TWO_SMOOTH_HEIGHTS_INL_H_
#else
#define RELIEF_TWO_SMOOTH_HEIGHTS_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "core/surface.h"
#include "hwy/highway.h"
#include "relief_two/rounded_average-inl.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// 254 - ~quarter, floored at 0, for the four neighbours of each lane.
template <class D8, class V8>
HWY_INLINE V8 decayed_quarter(D8 d8, V8 above, V8 below, V8 left, V8 right) {
    const auto not_x = rounded_average_lanes(hn::Not(above), hn::Not(below));
    const auto not_y = rounded_average_lanes(hn::Not(left), hn::Not(right));
    const auto both_odd =
        hn::And(hn::And(hn::Xor(above, below), hn::Xor(left, right)), hn::Set(d8, 1));
    const auto not_quarter = rounded_average_lanes(not_x, hn::Sub(not_y, both_odd));
    return hn::SaturatedSub(hn::Set(d8, 254), not_quarter);
}

// Decided afresh for each target this file is compiled for: on 32-byte vectors only, where it
// measured faster; on 16-byte ones the loads one byte off were the faster.
#undef RELIEF_SMOOTH_BY_BYTE_SHIFTS
#if HWY_TARGET != HWY_SCALAR && HWY_MAX_BYTES == 32
#define RELIEF_SMOOTH_BY_BYTE_SHIFTS 1

// The vector whose block i is the 16 bytes just before block i of current, previous being the
// group before current: byte shifts within blocks then reach across them.
template <class D8, class V8>
HWY_INLINE V8 blocks_before(D8 d8, V8 current, V8 previous) {
    return hn::ConcatLowerUpper(d8, current, previous);
}
#endif

// True when a row, and so the whole surface, splits into whole groups of d8's lanes.
template <class D8>
HWY_INLINE bool smoothing_spans_fit(D8 d8) {
    return kSurfaceWidth % hn::Lanes(d8) == 0;
}

// Writes destination[p] for p in begin .. end - 1 from the neighbours of source[p], as
// smooth_heights does; begin and end are multiples of d8's lanes. Only source's bytes from
// begin - kSurfaceWidth to end + kSurfaceWidth are read.
template <class D8>
HWY_INLINE void smooth_span(D8 d8, const uint8_t* source, uint8_t* destination, size_t begin,
                            size_t end) {
    const size_t lanes = hn::Lanes(d8);
#ifdef RELIEF_SMOOTH_BY_BYTE_SHIFTS
    // The left and right neighbours are the group's own bytes shifted by one, from the groups
    // before and after: byte shifts measured faster than loads one byte off the groups, half of
    // which straddle two cache lines.
    auto previous = hn::LoadU(d8, source + begin - lanes);
    auto current = hn::LoadU(d8, source + begin);
    for (size_t p = begin; p < end; p += lanes) {
        const auto next = hn::LoadU(d8, source + p + lanes);
        const auto left =
            hn::CombineShiftRightBytes<15>(d8, current, blocks_before(d8, current, previous));
        const auto right =
            hn::CombineShiftRightBytes<1>(d8, blocks_before(d8, next, current), current);
        const auto above = hn::LoadU(d8, source + p - kSurfaceWidth);
        const auto below = hn::LoadU(d8, source + p + kSurfaceWidth);
        hn::StoreU(decayed_quarter(d8, above, below, left, right), d8, destination + p);
        previous = current;
        current = next;
    }
#else
    for (size_t p = begin; p < end; p += lanes) {
        const auto above = hn::LoadU(d8, source + p - kSurfaceWidth);
        const auto left = hn::LoadU(d8, source + p - 1);
        const auto right = hn::LoadU(d8, source + p + 1);
        const auto below = hn::LoadU(d8, source + p + kSurfaceWidth);
        hn::StoreU(decayed_quarter(d8, above, below, left, right), d8, destination + p);
    }
#endif
}

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_TWO_SMOOTH_HEIGHTS_INL_H_ toggle

// The rounded average of unsigned lanes, (a + b + 1) >> 1 without wrapping, on every target.
//
// Highway's AverageRound is one instruction on x86, NEON and SVE2, but its SVE and SVE_256 form
// adds a + b + 1 in the lane width itself, so the carry out of the top bit is lost: 255 and 1
// give 0, not 128. There the average is worked out as (a | b) - ((a ^ b) >> 1), which is exact:
// a + b = 2 (a & b) + (a ^ b) and a | b = (a & b) + (a ^ b).
//
// Highway compiles this once per target: it is included from a file that includes
// hwy/foreach_target.h, hence the toggled guard in place of #pragma once.

#if defined(RELIEF_TWO_ROUNDED_AVERAGE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RELIEF_TWO_ROUNDED_AVERAGE_INL_H_
#undef RELIEF_TWO_ROUNDED_AVERAGE_INL_H_
#else
#define RELIEF_TWO_ROUNDED_AVERAGE_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class V>
HWY_INLINE V rounded_average_lanes(V a, V b) {
#if HWY_TARGET == HWY_SVE || HWY_TARGET == HWY_SVE_256
    return hn::Sub(hn::Or(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
#else
    return hn::AverageRound(a, b);
#endif
}

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // RELIEF_TWO_ROUNDED_AVERAGE_INL_H_ toggle

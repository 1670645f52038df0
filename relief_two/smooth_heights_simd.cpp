// smooth_heights across byte lanes, compiled once per Highway target and picked at run time.
//
// The quarter of four bytes is formed from rounded byte averages without widening:
// with a + d = 2x + e and b + c = 2y + f (e, f the parities), floor((a + b + c + d) / 4) is
// floor((x + y + (e & f)) / 2), the rounded average of x and y less its rounding bit unless
// e & f. The decay is a saturating subtraction of 1.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/smooth_heights_simd.cpp"
#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/smooth_heights.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void smooth_heights_lanes(const uint8_t* source, uint8_t* destination) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    if (kSurfaceBytes % lanes != 0) {
        smooth_heights_scalar(source, destination);
        return;
    }
    const auto one = hn::Set(d8, 1);
    for (size_t p = 0; p < kSurfaceBytes; p += lanes) {
        const auto above = hn::LoadU(d8, source + p - kSurfaceWidth);
        const auto left = hn::LoadU(d8, source + p - 1);
        const auto right = hn::LoadU(d8, source + p + 1);
        const auto below = hn::LoadU(d8, source + p + kSurfaceWidth);
        const auto odd_vertical = hn::And(hn::Xor(above, below), one);
        const auto odd_horizontal = hn::And(hn::Xor(left, right), one);
        // Floor averages: the rounded average less the parity of the sum.
        const auto x = hn::Sub(hn::AverageRound(above, below), odd_vertical);
        const auto y = hn::Sub(hn::AverageRound(left, right), odd_horizontal);
        const auto round_down =
            hn::AndNot(hn::And(odd_vertical, odd_horizontal), hn::And(hn::Xor(x, y), one));
        const auto quarter = hn::Sub(hn::AverageRound(x, y), round_down);
        hn::StoreU(hn::SaturatedSub(quarter, one), d8, destination + p);
    }
}

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(smooth_heights_lanes);

void smooth_heights_simd(const uint8_t* source, uint8_t* destination) {
    HWY_DYNAMIC_DISPATCH(smooth_heights_lanes)(source, destination);
}

}  // namespace relief
#endif

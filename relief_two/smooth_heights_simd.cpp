// smooth_heights across byte lanes, compiled once per Highway target and picked at run time; the
// lanes' work is relief_two/smooth_heights-inl.h's, over the whole surface at once.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/smooth_heights_simd.cpp"
#include "core/simd_table.h"
#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/smooth_heights.h"
// clang-format off
// After foreach_target.h, so that the shared span is compiled for every target too.
#include "relief_two/smooth_heights-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void smooth_heights_lanes(ConstBumpMap field, FrameBuffer smoothed) {
    const hn::ScalableTag<uint8_t> d8;
    if (!smoothing_spans_fit(d8)) {
        smooth_heights_scalar(field, smoothed);
        return;
    }
    // The first and last groups' neighbours beyond the surface come from the block's zero
    // margins.
    smooth_span(d8, field.data(), smoothed.data(), 0, kSurfaceBytes);
}

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(smooth_heights_lanes);

void smooth_heights_simd(ConstBumpMap source, FrameBuffer destination) {
    RELIEF_SIMD_CALL(smooth_heights_lanes)(source, destination);
}

}  // namespace relief
#endif

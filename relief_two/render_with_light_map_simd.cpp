// render_with_light_map across vector lanes, compiled once per Highway target and picked at run
// time; the lanes' work is relief_two/render_with_light_map-inl.h's.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/render_with_light_map_simd.cpp"
#include "core/simd_table.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/render_with_light_map.h"
// clang-format off
// After foreach_target.h, so that the shared rows are compiled for every target too.
#include "relief_two/render_with_light_map-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
void render_with_light_map_lanes(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    render_with_light_map_on(hn::ScalableTag<uint16_t>(), heights, light_map, lx, ly, target);
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_with_light_map_lanes(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                 int16_t ly, FrameBuffer target) {
    render_with_light_map_scalar(heights, light_map.map, lx, ly, target);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(render_with_light_map_lanes);

void render_with_light_map_simd(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                int16_t ly, FrameBuffer target) {
    RELIEF_SIMD_CALL(render_with_light_map_lanes)(heights, light_map, lx, ly, target);
}

}  // namespace relief
#endif

// render_paired across vector lanes, compiled once per Highway target and picked at run time;
// the lanes' work is relief_three/render_paired-inl.h's, on whole vectors.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_three/render_paired_simd.cpp"

#include "core/simd_table.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_three/render_paired.h"
// clang-format off
// After foreach_target.h, so that the shared rows are compiled for every target too.
#include "relief_three/render_paired-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
void render_paired_lanes(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                         VideoMemory screen) {
    render_paired_on(hn::ScalableTag<uint16_t>(), normal_map, light_map, lx, ly, screen);
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the plain form.
void render_paired_lanes(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                         VideoMemory screen) {
    render_paired_scalar(normal_map, light_map.map, lx, ly, screen);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(render_paired_lanes);

void render_paired_simd(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                        VideoMemory screen) {
    RELIEF_SIMD_CALL(render_paired_lanes)(normal_map, light_map, lx, ly, screen);
}

}  // namespace relief
#endif

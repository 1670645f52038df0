// smooth_and_render across vector lanes, compiled once per Highway target and picked at run
// time: relief_two/smooth_heights-inl.h's smoothing one row at a time, called from between the
// rows of relief_two/render_with_light_map-inl.h's render.
//
// Row s is smoothed just before the render first reads row s - 2 (to work out its slopes it
// reads rows s - 3 .. s - 1): by then rows up to s - 1 are smoothed and copied back, and row s - 1
// has been read as stamped by row s's smoothing before it was copied. The render writes row s - 3
// of the frame buffer while it works out row s - 2, and that row was copied back two steps
// before.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "relief_two/part_two_pass_simd.cpp"
#include <cstring>

#include "core/surface.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_two/height_field.h"
#include "relief_two/part_two_pass.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"
// clang-format off
// After foreach_target.h, so that the shared rows are compiled for every target too.
#include "relief_two/render_with_light_map-inl.h"
#include "relief_two/smooth_heights-inl.h"
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
void smooth_and_render_lanes(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                             FrameBuffer frame_buffer) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::ScalableTag<uint8_t> d8;
    if (!light_map_rows_fit(d16) || !smoothing_spans_fit(d8)) {
        smooth_heights_simd(bump_map, frame_buffer);
        copy_surface(frame_buffer, bump_map);
        render_with_light_map_simd(bump_map, light_map, lx, ly, frame_buffer);
        return;
    }
    const auto smooth_row = [&](int row) {
        const auto begin = static_cast<size_t>(surface_offset(row, 0));
        smooth_span(d8, bump_map.data(), frame_buffer.data(), begin, begin + kSurfaceWidth);
    };
    const auto copy_row = [&](int row) {
        std::memcpy(bump_map.row(row), frame_buffer.row(row), kSurfaceWidth);
    };
    smooth_row(0);
    smooth_row(1);
    copy_row(0);
    smooth_row(2);
    copy_row(1);
    // Before row r's slopes: row r + 3 smoothed, then row r + 2, no longer read as stamped,
    // copied back. Row r + 1, the last row r's slopes read, was copied a whole row earlier:
    // loads that overlap stores still on their way out measured slower.
    render_with_light_map_rows(d16, bump_map, light_map.quadrant, lx, ly, frame_buffer,
                               [&](int row) {
                                   if (row + 3 < kSurfaceHeight)
                                       smooth_row(row + 3);
                                   if (row + 2 < kSurfaceHeight)
                                       copy_row(row + 2);
                               });
}
#else
// One lane cannot hold a group; Highway's one-lane target takes the three passes.
void smooth_and_render_lanes(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                             FrameBuffer frame_buffer) {
    smooth_heights_simd(bump_map, frame_buffer);
    copy_surface(frame_buffer, bump_map);
    render_with_light_map_simd(bump_map, light_map, lx, ly, frame_buffer);
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

HWY_EXPORT(smooth_and_render_lanes);

void smooth_and_render_simd(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                            FrameBuffer frame_buffer) {
    HWY_DYNAMIC_DISPATCH(smooth_and_render_lanes)(bump_map, light_map, lx, ly, frame_buffer);
}

}  // namespace relief
#endif

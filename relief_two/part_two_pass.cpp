/*
 * Takes part two's frame from stamped relief to picture, choosing on each call between three plain
 * passes and the vector form.
 */
#include "relief_two/part_two_pass.h"

#include "core/simd_dispatch.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"

namespace relief {

void smooth_and_render_scalar(BumpMap bump_map, ConstLightMap light_map, int16_t lx, int16_t ly,
                              FrameBuffer frame_buffer) {
    smooth_heights_scalar(bump_map, frame_buffer);
    // The copy must come before the render, which overwrites the smoothed field in frame_buffer
    // with the picture.
    copy_surface(frame_buffer, bump_map);
    render_with_light_map_scalar(bump_map, light_map, lx, ly, frame_buffer);
}

void smooth_and_render(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                       FrameBuffer frame_buffer) {
    if (simd_scalar_forced()) {
        smooth_and_render_scalar(bump_map, light_map.map, lx, ly, frame_buffer);
    } else {
        smooth_and_render_simd(bump_map, light_map, lx, ly, frame_buffer);
    }
}

}  // namespace relief

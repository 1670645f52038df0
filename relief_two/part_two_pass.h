#pragma once
// Part two's frame after its stamps, in one pass: the smoothing, the copy back into the relief
// and the render, row by row.
//
// The three whole passes each stream 64000 bytes through the first-level cache, three times
// what it holds. In one pass a row is smoothed into the frame buffer, copied back into the
// relief once the row below it has been smoothed (that row still reads it as stamped), and
// rendered once the row below it is back in the relief, into a frame-buffer row that has been
// copied back by then: each row is worked on while the few rows about it are still in the
// cache.
//
// On the AVX2 machine at hand (second-level cache of 512 KiB, which holds all three blocks) the
// three whole passes were not held up by the cache, and the one pass measured about 7 % slower
// than they did on every vector target (relief-bench's part-two frame rows, one pass and three
// passes side by side), so ReliefTwo runs the three passes. The one pass stays, held to them
// bit for bit, for machines where the cache does hold the passes up.

#include <cstdint>

#include "core/light_map.h"
#include "core/surfaces.h"

namespace relief {

// Leaves in bump_map and frame_buffer the bytes that smooth_heights(bump_map, frame_buffer),
// copy_surface(frame_buffer, bump_map) and render_with_light_map(bump_map, light_map, lx, ly,
// frame_buffer) leave in turn. Runs the path core/simd_dispatch has chosen.
void smooth_and_render(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                       FrameBuffer frame_buffer);

// The three plain forms in turn: the reference for every other path.
void smooth_and_render_scalar(BumpMap bump_map, ConstLightMap light_map, int16_t lx, int16_t ly,
                              FrameBuffer frame_buffer);
// The one pass across vector lanes, for the target Highway's dispatch picks; the same bytes in
// both blocks, bit for bit.
void smooth_and_render_simd(BumpMap bump_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                            FrameBuffer frame_buffer);

}  // namespace relief

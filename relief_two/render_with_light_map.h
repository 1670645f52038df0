#pragma once
// ReliefTwo's renderer: each pixel's slope plus its offset from the light picks a light-map cell.
//
// The pixel in row r, column k looks up X = nx + (k + 1 - lx), Y = ny + (r - ly), with nx and ny
// the slope bytes of its left/right and above/below neighbours. It shows cell (X, Y) when both
// lie in 0..255 and 0 otherwise.

#include <cstdint>

#include "core/light_map.h"
#include "core/surfaces.h"

namespace relief {

// Writes all 64000 bytes of target from heights (the reads above row 0 and below row 199 see its
// zero margins) and light_map (its own mirror image about both centre lines and 0 on its border,
// as build_light_map makes it; the vector form reads the folded quadrant and relies on that).
// heights and target are distinct blocks. Runs the path core/simd_dispatch has chosen.
void render_with_light_map(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx, int16_t ly,
                           FrameBuffer target);

// The plain form, a pixel at a time: the reference for every other path.
void render_with_light_map_scalar(ConstBumpMap heights, ConstLightMap light_map, int16_t lx,
                                  int16_t ly, FrameBuffer target);
// The vector form for the target Highway's dispatch picks; the same bytes, bit for bit.
void render_with_light_map_simd(ConstBumpMap heights, FoldedLightMap light_map, int16_t lx,
                                int16_t ly, FrameBuffer target);

}  // namespace relief

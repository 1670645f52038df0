#pragma once
// ReliefThree's renderer: each pixel's slope plus its offset from the light picks a light-map
// cell, two pixels per step, written straight into the screen.
//
// The pixel in row r, column k looks up X = nx + k + 1 - lx, Y = ny + r - ly (16-bit, wrapping).
// It is lit when the high bytes of X and Y add up to 0 modulo 256 and black otherwise. That one
// sum also lets through two wrapped corners (high bytes 1 and 255, and 255 and 1), which show a
// cell from the far side of the light map; that is how the program has always looked.

#include <cstdint>

#include "core/light_map.h"
#include "core/surfaces.h"

namespace relief {

inline constexpr int kFirstPairedRow = 4;
inline constexpr int kEndPairedRow = 196;  // one past the last row drawn

// Writes rows 4..195 of screen from rows 4..195 of the normal map and cells of light_map (its
// own mirror image about both centre lines and 0 on its border, as build_light_map makes it; the
// vector form reads the folded quadrant and relies on that); rows 0..3 and 196..199 of screen
// are never touched. Runs the path core/simd_dispatch has chosen.
void render_paired(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                   VideoMemory screen);

// The plain form, a pair at a time: the reference for every other path.
void render_paired_scalar(NormalMap normal_map, ConstLightMap light_map, int16_t lx, int16_t ly,
                          VideoMemory screen);
// The vector form for the target Highway's dispatch picks; the same pixels, bit for bit.
void render_paired_simd(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                        VideoMemory screen);

}  // namespace relief

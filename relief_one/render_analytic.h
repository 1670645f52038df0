#pragma once
// ReliefOne's renderer: brightness from the mismatch between slope and offset from the light.

#include <cstdint>

#include "core/light_path.h"

namespace relief {

// Writes columns 0..317 of every row of frame from bump (a block with zero margins);
// columns 318 and 319 are never written. Runs the path core/simd_dispatch has chosen.
void render_analytic(const uint8_t* bump, LightPos light, uint8_t* frame);

// The plain form, one pixel at a time: the reference for every other path.
void render_analytic_scalar(const uint8_t* bump, LightPos light, uint8_t* frame);
// The vector form for the target Highway's dispatch picks; the same frame, bit for bit.
void render_analytic_simd(const uint8_t* bump, LightPos light, uint8_t* frame);

}  // namespace relief

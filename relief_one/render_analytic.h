#pragma once
// ReliefOne's renderer: brightness from the mismatch between slope and offset from the light.

#include <cstdint>

#include "core/light_path.h"
#include "core/surfaces.h"

namespace relief {

// Writes columns 0..317 of every row of frame from bump (its zero margins are read above row 0
// and below row 199); columns 318 and 319 are never written. Runs the path core/simd_dispatch
// has chosen.
void render_analytic(ConstBumpMap bump, LightPos light, FrameBuffer frame);

// The plain form, one pixel at a time: the reference for every other path.
void render_analytic_scalar(ConstBumpMap bump, LightPos light, FrameBuffer frame);
// The vector form for the target Highway's dispatch picks; the same frame, bit for bit.
void render_analytic_simd(ConstBumpMap bump, LightPos light, FrameBuffer frame);

}  // namespace relief

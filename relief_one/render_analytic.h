#pragma once
// ReliefOne's renderer: brightness from the mismatch between slope and offset from the light.

#include <cstdint>

#include "core/light_path.h"

namespace relief {

// Writes columns 0..317 of every row of frame from bump (a block with zero margins);
// columns 318 and 319 are never written.
void render_analytic(const uint8_t* bump, LightPos light, uint8_t* frame);

}  // namespace relief

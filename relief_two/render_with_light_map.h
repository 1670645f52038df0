#pragma once
// ReliefTwo's renderer: each pixel's slope plus its offset from the light picks a light-map cell.
//
// The pixel in row r, column k looks up X = nx + (k + 1 - lx), Y = ny + (r - ly), with nx and ny
// the slope bytes of its left/right and above/below neighbours. It shows cell (X, Y) when both
// lie in 0..255 and 0 otherwise.

#include <cstdint>

namespace relief {

// Writes all 64000 bytes of target from heights (a block with zero margins: the reads above row
// 0 and below row 199 see 0) and light_map (65536 bytes). heights and target are distinct.
void render_with_light_map(const uint8_t* heights, const uint8_t* light_map, int16_t lx, int16_t ly,
                           uint8_t* target);

}  // namespace relief

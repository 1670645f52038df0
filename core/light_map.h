#pragma once
// The 256 x 256 light spot that ReliefTwo and ReliefThree look their pixels up in.
//
// Cell (x, y) sits at offset (x << 8) | y and holds trunc((1 - s)^3 * 255), s being the squared
// distance from the centre point (127.5, 127.5) over 127.5^2, or 0 outside the circle; values
// run 0..254.

#include <cstddef>
#include <cstdint>

#include "core/surfaces.h"

namespace relief {

inline constexpr std::size_t kLightMapBytes = 65536;

// Overwrites all 65536 bytes of light_map: one quadrant computed, the other three mirrored from
// it.
void build_light_map(LightMap light_map);

}  // namespace relief

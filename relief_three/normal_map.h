#pragma once
// ReliefThree's normal map: the horizontal and vertical slope bytes of every pixel, built once
// from the relief at start-up. Its layout in two halves is core/surfaces.h's NormalMap.

#include "core/surfaces.h"

namespace relief {

// Fills the 32000 entries of half from the pixels first_pixel .. first_pixel + 31999 of
// bump_map: nx = slope_byte(left, right), ny = slope_byte(above, below). Neighbours come from
// the whole relief by linear offset, so the halves join without a seam; the reads above row 0
// and below row 199 land in the block's zero margins.
void build_normal_map(ConstBumpMap bump_map, int first_pixel, NormalMapHalf half);

}  // namespace relief

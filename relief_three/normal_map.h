#pragma once
// ReliefThree's normal map: the horizontal and vertical slope bytes of every pixel, built once
// from the relief at start-up.
//
// An entry is two bytes, nx then ny, so a 16-bit little-endian read gives ny * 256 + nx and the
// entries of two neighbouring pixels fill one 32-bit read. The 64000 entries are too many for one
// 64000-byte block, so rows 0..99 live in one block (the upper half) and rows 100..199 in another
// (the lower half), each 640 bytes a row.

#include <cstdint>

namespace relief {

inline constexpr int kNormalMapHalfEntries = 32000;
inline constexpr int kNormalMapEntryBytes = 2;
inline constexpr int kNormalMapRowBytes = 640;
// The pixel offset of the first entry of the lower half.
inline constexpr int kLowerHalfFirstPixel = 32000;

// The two halves of a built normal map, as the renderer reads them.
struct NormalMap {
    const uint8_t* upper = nullptr;  // rows 0..99
    const uint8_t* lower = nullptr;  // rows 100..199
};

// Fills the 32000 entries of half from the pixels first_pixel .. first_pixel + 31999 of
// bump_map: nx = slope_byte(left, right), ny = slope_byte(above, below). Neighbours come from
// the whole relief by linear offset, so the halves join without a seam; the reads above row 0
// and below row 199 land in the block's zero margins.
void build_normal_map(const uint8_t* bump_map, int first_pixel, uint8_t* half);

}  // namespace relief

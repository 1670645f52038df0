#pragma once
// The 320 x 200 byte surfaces every program draws with, and the rule for their neighbours.
//
// A surface is 64000 bytes, row-major, offset = row * 320 + column. Every per-pixel pass finds
// a pixel's neighbours by arithmetic on the offset alone (left p - 1, right p + 1, above p - 320,
// below p + 320), so column 0 sees column 319 of the row above and column 319 sees column 0 of
// the row below. The reads above row 0 and below row 199 fall outside the surface; every block
// carries kBlockMargin zero bytes on each side, so those reads stay in owned memory and read 0.

#include <cstddef>
#include <cstdint>

namespace relief {

inline constexpr int kSurfaceWidth = 320;
inline constexpr int kSurfaceHeight = 200;
inline constexpr std::size_t kSurfaceBytes = 64000;

// Bytes of zeros before and after the contents of every block. 320 covers the neighbour rule;
// the rest leaves room for vector loads that run past the last pixel.
inline constexpr std::size_t kBlockMargin = 1024;

// Offset of a pixel in a surface.
constexpr int surface_offset(int row, int column) {
    return row * kSurfaceWidth + column;
}

}  // namespace relief

#pragma once
// The 256 x 256 light spot that ReliefTwo and ReliefThree look their pixels up in, and its
// folded quadrant, which holds every cell of it in a quarter of the bytes.
//
// Cell (x, y) sits at offset (x << 8) | y and holds trunc((1 - s)^3 * 255), s being the squared
// distance from the centre point (127.5, 127.5) over 127.5^2, or 0 outside the circle; values
// run 0..254.
//
// The map is its own mirror image about both centre lines, cell (x, y) = cell (255 - x, y) =
// cell (x, 255 - y), so cell (x, y) equals cell (128 + f(x), 128 + f(y)) with f the fold below:
// the quadrant of x, y in 128..255 holds all of it. Folded, the 16 KiB of cells a renderer reads
// fit a first-level cache where the whole 64 KiB do not. The border rows and columns (x or y 0
// or 255) are 0 and fold to 127, so a coordinate outside 0..255 can fold to 127 too and read a
// 0 there, which is what the renderers show for it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/surfaces.h"

namespace relief {

inline constexpr std::size_t kLightMapBytes = 65536;
inline constexpr int kLightQuadrantSide = 128;
inline constexpr std::size_t kLightQuadrantBytes = 16384;

// Overwrites all 65536 bytes of light_map: one quadrant computed, the other three mirrored from
// it.
void build_light_map(LightMap light_map);

// The folded coordinate of a light-map coordinate c: c - 128 for c in 128..255, 127 - c for c in
// 0..127 (its distance from the centre line, rounded down), and 127 for every c outside 0..255.
constexpr int fold_light_coordinate(int c) {
    if (c < 0 || c > 255)
        return kLightQuadrantSide - 1;
    return c >= kLightQuadrantSide ? c - kLightQuadrantSide : kLightQuadrantSide - 1 - c;
}

// Offset (fy << 7) | fx in the quadrant holds cell (128 + fx, 128 + fy) of the map: a quadrant
// row runs along x, the coordinate that steps with the screen's columns.
constexpr int light_quadrant_offset(int fx, int fy) {
    return (fy << 7) | fx;
}

// The 16384 bytes of a folded quadrant, 64-byte aligned, for a program to keep beside its
// blocks.
struct LightQuadrantCells {
    alignas(64) std::array<uint8_t, kLightQuadrantBytes> bytes{};

    LightQuadrant view() { return LightQuadrant{bytes.data()}; }
};

// Writes all 16384 bytes of quadrant from light_map, a map built by build_light_map.
void fold_light_map(ConstLightMap light_map, LightQuadrant quadrant);

// A light map as the renderers are given it: the whole map, which their plain forms read, and
// its quadrant from fold_light_map, which their vector forms read.
struct FoldedLightMap {
    ConstLightMap map;
    ConstLightQuadrant quadrant;
};

}  // namespace relief

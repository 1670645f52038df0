#pragma once
// The floors the kernels are measured against: loops that do only the work a kernel's method
// cannot do without, so that kernel / floor says how much the kernel adds to it, a figure that
// carries from one machine to another better than any time does.
//
// - The stencil only: each of the 64000 bytes from its four neighbours, combined by one OR, on
//   the vector target in use (the smoothing's and the analytic renderer's neighbour reads).
// - The lookups only: a row of precomputed quadrant offsets fetched cell by cell for every row,
//   as the light-map renderers fetch theirs, with none of the offsets' arithmetic.
// - The plain copy: memcpy of the 64000 bytes.

#include <cstdint>
#include <vector>

#include "core/light_map.h"

namespace relief::bench {

// destination[p] = source[p - 320] | source[p + 320] | source[p - 1] | source[p + 1] for every
// byte of a surface; both are blocks with margins. Runs on the active target's lanes (the
// one-lane form for the plain forms).
void stencil_only(const uint8_t* source, uint8_t* destination);

// Quadrant offsets for one row of lookups: spread over the whole quadrant, a fixed sequence.
std::vector<uint16_t> row_of_quadrant_offsets();

// Rows first_row .. end_row - 1 of target (320 bytes a row) fetched from quadrant at the offsets
// of one row.
void lookups_only(const std::vector<uint16_t>& offsets, ConstLightQuadrant quadrant,
                  uint8_t* target, int first_row, int end_row);

}  // namespace relief::bench

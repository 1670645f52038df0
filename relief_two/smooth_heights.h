#pragma once
// The smoothing with decay that makes stamped heights spread out and sink, one pass per frame.
//
// Each destination byte is the sum of its source pixel's four neighbours (above, left, right,
// below, by linear offset; not the pixel itself) shifted right by two, less one unless that is
// already 0. Level ground of height h becomes h - 1; no result exceeds 254.

#include <cstdint>

#include "core/surfaces.h"

namespace relief {

// Writes all 64000 bytes of destination, the frame buffer standing in for the next field, from
// source, which stays unchanged. Row 0 and row 199 of source see its zero margins beyond the
// surface, so the field's top and bottom edges sink towards 0 faster than its inside.
// Runs the path core/simd_dispatch has chosen.
void smooth_heights(ConstBumpMap source, FrameBuffer destination);

// The plain form, a byte at a time: the reference for every other path.
void smooth_heights_scalar(ConstBumpMap source, FrameBuffer destination);
// The vector form for the target Highway's dispatch picks; the same bytes, bit for bit.
void smooth_heights_simd(ConstBumpMap source, FrameBuffer destination);

}  // namespace relief

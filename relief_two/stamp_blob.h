#pragma once
// One blob of the animated height field: 26 bytes overwritten with one value.
//
// The blob is a 6 x 5 rectangle without its four corners, its reference point (column, row)
// being the rectangle's top-left corner:
//
//     . X X X X .
//     X X X X X X
//     X X X X X X
//     X X X X X X
//     . X X X X .

#include <cstdint>

namespace relief {

// Overwrites the blob's bytes of surface with value (no sum, no maximum). The caller keeps the
// whole blob inside the surface and inside one row span: column 0..314, row 0..195.
void stamp_blob(uint8_t* surface, int column, int row, uint8_t value);

}  // namespace relief

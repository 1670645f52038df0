#pragma once
// Copies a whole surface, as part two of ReliefTwo brings its smoothed field back each frame.

#include <cstdint>

namespace relief {

// Copies the 64000 bytes of source to destination; the two do not overlap.
void copy_surface(const uint8_t* source, uint8_t* destination);

}  // namespace relief

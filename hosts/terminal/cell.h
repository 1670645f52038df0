#pragma once
// One character cell of the terminal picture: the upper-half block's two colours.

#include <cstdint>

namespace relief {

// A colour no terminal colour ever has: a cell holding it is drawn whatever comes.
inline constexpr uint32_t kNoInk = 0xFFFFFFFF;

struct Cell {
    uint32_t top = kNoInk;     // foreground of the upper-half block
    uint32_t bottom = kNoInk;  // its background
    bool operator==(const Cell&) const = default;
};

}  // namespace relief

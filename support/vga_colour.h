#pragma once
// How a 6-bit VGA DAC value becomes an 8-bit colour on today's displays and in captures.

#include <array>
#include <cstdint>

#include "core/palette.h"

namespace relief {

// v << 2 | v >> 4: 0 stays 0, 63 becomes 255, and the steps in between stay even.
constexpr uint8_t expand_dac(uint8_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// The 256 display colours of a palette.
std::array<Rgb, 256> expand_palette(const Palette& palette);

}  // namespace relief

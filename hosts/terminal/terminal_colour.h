#pragma once
// How a colour is named to the terminal: 24-bit where it says it can show it, otherwise the
// nearest entry of the xterm 256-colour palette (its 6 x 6 x 6 cube and its grey ramp).

#include <cstdint>

#include "hosts/common/vga_colour.h"

namespace relief {

enum class ColourDepth : uint8_t { TrueColour, Palette256 };

// From the COLORTERM variable (nullptr when unset): "truecolor" or "24bit" announce 24 bits.
ColourDepth colour_depth_from(const char* colorterm);

// The xterm palette index (16..255) closest to the colour.
uint8_t nearest_xterm_colour(Rgb colour);

// A colour as the frame encoder keeps it: 0xRRGGBB for 24 bits, the palette index otherwise.
uint32_t ink_for(Rgb colour, ColourDepth depth);

}  // namespace relief

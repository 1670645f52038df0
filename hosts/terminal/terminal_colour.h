#pragma once
// How a colour is named to the terminal: 24-bit where it says it can show it, otherwise an
// entry of the xterm 256-colour palette (its 6 x 6 x 6 cube and its grey ramp): the nearest, or
// one of the two around it in an ordered dither, so that the colours a small area shows
// average to the colour asked for.

#include <cstdint>
#include <optional>
#include <string>

#include "support/vga_colour.h"

namespace relief {

enum class ColourDepth : uint8_t { TrueColour, Palette256 };

// RELIEF_COLOURS: a depth, or Auto to decide from the terminal.
enum class ColourSetting : uint8_t { Auto, TrueColour, Palette256 };

// "256", "24bit", "auto", or unset or empty (Auto); nullopt with the reason otherwise.
std::optional<ColourSetting> parse_colour_setting(const char* value, std::string& error);

// The depth to draw in: the setting's when it names one; otherwise 24 bits when COLORTERM
// (nullptr when unset) says "truecolor" or "24bit", or when the terminal read a 24-bit colour
// back; else the 256-colour palette.
ColourDepth choose_colour_depth(ColourSetting setting, const char* colorterm,
                                bool answered_true_colour);

// The xterm palette index (16..255) closest to the colour.
uint8_t nearest_xterm_colour(Rgb colour);

// The colour xterm shows for a palette index of 16..255.
Rgb xterm_colour(uint8_t index);

// The xterm palette index for the colour at a pixel of the terminal (column x, half-cell row
// y, both counted from the terminal's corner): a 4 x 4 Bayer dither between the two cube
// levels around each channel, or between the two greys around a colour that is nearly grey.
// The pattern belongs to the terminal's pixels, so a still picture stays still and a moving
// one does not drag its pattern along. Over each 4 x 4 block a flat colour averages to itself
// within 1/32 of the step between the levels around it.
uint8_t dithered_xterm_colour(Rgb colour, int x, int y);

// A colour as the frame encoder keeps it: 0xRRGGBB for 24 bits, the palette index otherwise.
uint32_t ink_for(Rgb colour, ColourDepth depth);

}  // namespace relief

#pragma once
// How a colour is named to the terminal: 24-bit where it says it can show it, otherwise an
// entry of the xterm 256-colour palette (its 6 x 6 x 6 cube and its grey ramp): the nearest
// (the picture itself is diffused over the palette, colour_diffusion.h).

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

// The six levels of each axis of the xterm colour cube.
inline constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The colour xterm shows for a palette index of 16..255.
constexpr Rgb xterm_colour(uint8_t index) {
    if (index >= 232) {
        const auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
        return {level, level, level};
    }
    const int cube = index - 16;
    return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

// A colour as the frame encoder keeps it: 0xRRGGBB for 24 bits, the palette index otherwise.
uint32_t ink_for(Rgb colour, ColourDepth depth);
inline uint32_t true_colour_ink(Rgb colour) {
    return uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
}

}  // namespace relief

/*
 * Decides how many colours the terminal gets and turns an RGB colour into the value the encoders
 * store for it. The user's setting is parsed first, then weighed with the terminal's answer into a
 * depth, which ink_for uses to pick between packed RGB and a palette index.
 */
#include "hosts/terminal/terminal_colour.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/printable_text.h"

namespace relief {

namespace {

int nearest_cube_step(int v) {
    if (v < 48)
        return 0;
    if (v < 115)
        return 1;
    // From 115 up the levels lie 40 apart, so this rounds to the nearest: 154 gives 2 (135), 155
    // gives 3 (175).
    return (v - 35) / 40;
}

int distance_squared(Rgb a, int r, int g, int b) {
    const int dr = a.r - r;
    const int dg = a.g - g;
    const int db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// The error is written only on failure. drawing_for dereferences the result unchecked, so a bad
// value must be rejected before it runs.
std::optional<ColourSetting> parse_colour_setting(const char* value, std::string& error) {
    const std::string_view text = value == nullptr ? "" : value;
    if (text.empty() || text == "auto")
        return ColourSetting::Auto;
    if (text == "24bit")
        return ColourSetting::TrueColour;
    if (text == "256")
        return ColourSetting::Palette256;
    error = "RELIEF_COLOURS: " + quoted_text(text) + " is not one of 256, 24bit, auto";
    return std::nullopt;
}

ColourDepth choose_colour_depth(ColourSetting setting, const char* colorterm,
                                bool answered_true_colour) {
    if (setting == ColourSetting::TrueColour)
        return ColourDepth::TrueColour;
    if (setting == ColourSetting::Palette256)
        return ColourDepth::Palette256;
    const std::string_view announced = colorterm == nullptr ? "" : colorterm;
    if (announced == "truecolor" || announced == "24bit" || answered_true_colour)
        return ColourDepth::TrueColour;
    return ColourDepth::Palette256;
}

uint8_t nearest_xterm_colour(Rgb colour) {
    const int r = nearest_cube_step(colour.r);
    const int g = nearest_cube_step(colour.g);
    const int b = nearest_cube_step(colour.b);
    const int cube_distance =
        distance_squared(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    // Grey ramp 232..255 holds 8, 18, ..., 238.
    const int average = (colour.r + colour.g + colour.b) / 3;
    // Adding 5 rounds to the nearest step: 12 stays at 0, 13 gives 1. Without the upper clamp 255
    // would give 25, past the ramp's last step, 23.
    const int grey_step = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
    const int grey = 8 + 10 * grey_step;
    // On a tie the cube entry wins.
    if (distance_squared(colour, grey, grey, grey) < cube_distance) {
        return static_cast<uint8_t>(232 + grey_step);
    }
    // Red weighs most: (255, 135, 0) has steps 5, 2, 0 and gives 16 + 180 + 12 = 208.
    return static_cast<uint8_t>(16 + 36 * r + 6 * g + b);
}

uint32_t ink_for(Rgb colour, ColourDepth depth) {
    if (depth == ColourDepth::Palette256)
        return nearest_xterm_colour(colour);
    return true_colour_ink(colour);
}

}  // namespace relief

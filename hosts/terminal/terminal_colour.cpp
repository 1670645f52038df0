#include "hosts/terminal/terminal_colour.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/printable_text.h"

namespace relief {

namespace {

// The six levels of each axis of the xterm colour cube.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int nearest_cube_step(int v) {
    if (v < 48)
        return 0;
    if (v < 115)
        return 1;
    return (v - 35) / 40;
}

// The 4 x 4 Bayer matrix: each threshold rank 0..15 once, neighbours far apart.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Every grey the palette has, in order: the grey ramp and the cube's own greys.
struct Grey {
    uint8_t level;
    uint8_t index;
};
constexpr std::array<Grey, 30> kGreys = [] {
    std::array<Grey, 30> greys{};
    std::size_t n = 0;
    int ramp = 0;
    for (int cube = 0; cube < 6; ++cube) {
        while (ramp < 24 && 8 + 10 * ramp < kCubeLevels[cube]) {
            greys[n++] = {static_cast<uint8_t>(8 + 10 * ramp), static_cast<uint8_t>(232 + ramp)};
            ++ramp;
        }
        greys[n++] = {static_cast<uint8_t>(kCubeLevels[cube]),
                      static_cast<uint8_t>(16 + 43 * cube)};
    }
    return greys;
}();

// For each value: the level below it (or equal) among a sorted set of levels, and how many of
// the 16 ranks take the level above, which makes the 16 average to the value (rounded).
struct Step {
    uint8_t below = 0;  // position of the level below in the set
    uint8_t ranks_above = 0;
};
template <std::size_t N, typename LevelOf>
constexpr std::array<Step, 256> steps_between(LevelOf level) {
    std::array<Step, 256> steps{};
    std::size_t below = 0;
    for (int v = 0; v < 256; ++v) {
        while (below + 2 < N && level(below + 1) <= v)
            ++below;
        const int low = level(below);
        const int span = level(below + 1) - low;
        const int ranks = v >= level(below + 1) ? 16 : ((v - low) * 32 + span) / (2 * span);
        steps[v] = {static_cast<uint8_t>(below), static_cast<uint8_t>(ranks)};
    }
    return steps;
}
constexpr auto kCubeSteps = steps_between<6>([](std::size_t i) { return kCubeLevels[i]; });
constexpr auto kGreySteps = steps_between<30>([](std::size_t i) { return int{kGreys[i].level}; });

// Colours whose channels differ by no more than this are drawn from the greys, which are
// finer than the cube's steps; what tint they had is that small.
constexpr int kNearlyGrey = 8;

int distance_squared(Rgb a, int r, int g, int b) {
    const int dr = a.r - r;
    const int dg = a.g - g;
    const int db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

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
    const int grey_step = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
    const int grey = 8 + 10 * grey_step;
    if (distance_squared(colour, grey, grey, grey) < cube_distance) {
        return static_cast<uint8_t>(232 + grey_step);
    }
    return static_cast<uint8_t>(16 + 36 * r + 6 * g + b);
}

Rgb xterm_colour(uint8_t index) {
    if (index >= 232) {
        const auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
        return {level, level, level};
    }
    const int cube = index - 16;
    return {static_cast<uint8_t>(kCubeLevels[cube / 36]),
            static_cast<uint8_t>(kCubeLevels[cube / 6 % 6]),
            static_cast<uint8_t>(kCubeLevels[cube % 6])};
}

uint8_t dithered_xterm_colour(Rgb colour, int x, int y) {
    const int rank = kBayer[y & 3][x & 3];
    const auto pick = [rank](const Step& step) { return step.below + (rank < step.ranks_above); };
    const int high = std::max({colour.r, colour.g, colour.b});
    const int low = std::min({colour.r, colour.g, colour.b});
    if (high - low <= kNearlyGrey) {
        const int grey = (colour.r + colour.g + colour.b + 1) / 3;
        return kGreys[static_cast<std::size_t>(pick(kGreySteps[grey]))].index;
    }
    return static_cast<uint8_t>(16 + 36 * pick(kCubeSteps[colour.r]) +
                                6 * pick(kCubeSteps[colour.g]) + pick(kCubeSteps[colour.b]));
}

uint32_t ink_for(Rgb colour, ColourDepth depth) {
    if (depth == ColourDepth::Palette256)
        return nearest_xterm_colour(colour);
    return uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
}

}  // namespace relief

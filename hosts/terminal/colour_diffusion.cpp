#include "hosts/terminal/colour_diffusion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hosts/terminal/terminal_colour.h"

namespace relief {

namespace {

// Every entry's colour, in 1/16 as the error keeps colours.
struct Shown {
    int32_t c[3];
};
constexpr std::array<Shown, 256> kShown = [] {
    std::array<Shown, 256> shown{};
    for (int i = 16; i < 256; ++i) {
        const Rgb rgb = xterm_colour(static_cast<uint8_t>(i));
        shown[static_cast<std::size_t>(i)] = {{16 * rgb.r, 16 * rgb.g, 16 * rgb.b}};
    }
    return shown;
}();

// Colours in 1/16, as the error leaves them: they may lie past 0..255.
struct Wanted {
    int32_t c[3];
};

int64_t distance_squared(const Wanted& wanted, uint8_t index) {
    const Shown& shown = kShown[index];
    const int64_t dr = wanted.c[0] - shown.c[0];
    const int64_t dg = wanted.c[1] - shown.c[1];
    const int64_t db = wanted.c[2] - shown.c[2];
    return dr * dr + dg * dg + db * db;
}

// The cube's level nearest a channel (a value past the range is nearest its end; halfway, the
// lower one): how many of the midpoints between its levels, in 1/16, the value is above.
int nearest_cube_step(int32_t v) {
    int step = 0;
    for (int level = 1; level < 6; ++level)
        step += v > 8 * (kCubeLevels[level - 1] + kCubeLevels[level]) ? 1 : 0;
    return step;
}

// The entry nearest to a wanted colour: the cube's nearest channel by channel, or the grey
// nearest its mean, whichever is nearer; and its distance.
struct Nearest {
    uint8_t entry;
    int64_t distance_squared;
};
Nearest nearest_entry(const Wanted& wanted) {
    const auto cube =
        static_cast<uint8_t>(16 + 36 * nearest_cube_step(wanted.c[0]) +
                             6 * nearest_cube_step(wanted.c[1]) + nearest_cube_step(wanted.c[2]));
    // The ramp holds 8, 18, ..., 238.
    const int32_t mean = (wanted.c[0] + wanted.c[1] + wanted.c[2]) / 3;
    const auto grey =
        static_cast<uint8_t>(232 + std::clamp((mean - 16 * 8 + 80) / 160, int32_t{0}, int32_t{23}));
    const int64_t to_grey = distance_squared(wanted, grey);
    const int64_t to_cube = distance_squared(wanted, cube);
    return to_grey < to_cube ? Nearest{grey, to_grey} : Nearest{cube, to_cube};
}

}  // namespace

void ColourDiffusion::set_width(int columns) {
    width_ = columns;
    // A column either side takes what spreads past the picture's edge, and is never read.
    here_.assign(static_cast<std::size_t>(columns + 2) * 3, 0);
    below_.assign(static_cast<std::size_t>(columns + 2) * 3, 0);
}

void ColourDiffusion::name_row(const Rgb* colours, int row, bool upper, const Cell* last,
                               Cell* cells) {
    if (row == 0) {
        std::fill(here_.begin(), here_.end(), 0);
        std::fill(below_.begin(), below_.end(), 0);
    }
    const bool forwards = row % 2 == 0;
    const int ahead = forwards ? 3 : -3;  // the next column's error, three channels on
    for (int step = 0; step < width_; ++step) {
        const int x = forwards ? step : width_ - 1 - step;
        int32_t* error = &here_[static_cast<std::size_t>(x + 1) * 3];
        int32_t* under = &below_[static_cast<std::size_t>(x + 1) * 3];
        const Rgb own = colours[x];
        const Wanted wanted{{16 * own.r + error[0], 16 * own.g + error[1], 16 * own.b + error[2]}};
        const Nearest nearest = nearest_entry(wanted);
        uint8_t chosen = nearest.entry;
        const uint32_t shown_before = last == nullptr ? kNoInk
                                      : upper         ? last[x].top
                                                      : last[x].bottom;
        if (shown_before >= 16 && shown_before <= 255 && shown_before != chosen) {
            const auto kept = static_cast<uint8_t>(shown_before);
            const double best = std::sqrt(double(nearest.distance_squared));
            if (std::sqrt(double(distance_squared(wanted, kept))) <= best + 16.0 * kSteadyMargin)
                chosen = kept;
        }
        if (upper)
            cells[x].top = chosen;
        else
            cells[x].bottom = chosen;
        // What is left of the colour goes on to the neighbours not yet named.
        const Shown& shown = kShown[chosen];
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t left = wanted.c[channel] - shown.c[channel];
            error[ahead + channel] += left * 7 / 16;
            under[channel - ahead] += left * 3 / 16;
            under[channel] += left * 5 / 16;
            under[channel + ahead] += left * 1 / 16;
        }
    }
    // The next row takes over what this one passed down.
    here_.swap(below_);
    std::fill(below_.begin(), below_.end(), 0);
}

}  // namespace relief

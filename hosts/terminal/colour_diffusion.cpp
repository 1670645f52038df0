#include "hosts/terminal/colour_diffusion.h"

#include <algorithm>
#include <cmath>

#include "hosts/terminal/terminal_colour.h"

namespace relief {

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Colours in 1/16, as the error leaves them: they may lie past 0..255.
struct Wanted {
    int32_t c[3];
};

int64_t distance_squared(const Wanted& wanted, uint8_t index) {
    const Rgb shown = xterm_colour(index);
    const int64_t dr = wanted.c[0] - 16 * shown.r;
    const int64_t dg = wanted.c[1] - 16 * shown.g;
    const int64_t db = wanted.c[2] - 16 * shown.b;
    return dr * dr + dg * dg + db * db;
}

// The entry nearest to a wanted colour: the cube's nearest channel by channel (a colour past
// the range is nearest its end), or the grey nearest its mean, whichever is nearer.
uint8_t nearest_entry(const Wanted& wanted) {
    int step[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t v = wanted.c[channel];
        int best = 0;
        for (int level = 1; level < 6; ++level) {
            if (std::abs(v - 16 * kCubeLevels[level]) < std::abs(v - 16 * kCubeLevels[best]))
                best = level;
        }
        step[channel] = best;
    }
    const auto cube = static_cast<uint8_t>(16 + 36 * step[0] + 6 * step[1] + step[2]);
    // The ramp holds 8, 18, ..., 238.
    const int32_t mean = (wanted.c[0] + wanted.c[1] + wanted.c[2]) / 3;
    const auto grey =
        static_cast<uint8_t>(232 + std::clamp((mean - 16 * 8 + 80) / 160, int32_t{0}, int32_t{23}));
    return distance_squared(wanted, grey) < distance_squared(wanted, cube) ? grey : cube;
}

}  // namespace

void ColourDiffusion::set_width(int columns) {
    width_ = columns;
    here_.assign(static_cast<std::size_t>(columns) * 3, 0);
    below_.assign(static_cast<std::size_t>(columns) * 3, 0);
}

void ColourDiffusion::name_row(const Rgb* colours, int row, bool upper, const Cell* last,
                               Cell* cells) {
    if (row == 0) {
        std::fill(here_.begin(), here_.end(), 0);
        std::fill(below_.begin(), below_.end(), 0);
    }
    const bool forwards = row % 2 == 0;
    const int ahead = forwards ? 1 : -1;
    for (int step = 0; step < width_; ++step) {
        const int x = forwards ? step : width_ - 1 - step;
        int32_t* error = &here_[static_cast<std::size_t>(x) * 3];
        const Rgb own = colours[x];
        const Wanted wanted{{16 * own.r + error[0], 16 * own.g + error[1], 16 * own.b + error[2]}};
        uint8_t chosen = nearest_entry(wanted);
        const uint32_t shown_before = last == nullptr ? kNoInk
                                      : upper         ? last[x].top
                                                      : last[x].bottom;
        if (shown_before >= 16 && shown_before <= 255 && shown_before != chosen) {
            const auto kept = static_cast<uint8_t>(shown_before);
            const double best = std::sqrt(double(distance_squared(wanted, chosen)));
            if (std::sqrt(double(distance_squared(wanted, kept))) <= best + 16.0 * kSteadyMargin)
                chosen = kept;
        }
        if (upper)
            cells[x].top = chosen;
        else
            cells[x].bottom = chosen;
        // What is left of the colour goes on to the neighbours not yet named.
        const Rgb shown = xterm_colour(chosen);
        const int32_t left[3] = {wanted.c[0] - 16 * shown.r, wanted.c[1] - 16 * shown.g,
                                 wanted.c[2] - 16 * shown.b};
        const auto spread = [&](std::vector<int32_t>& into, int column, int32_t sixteenths) {
            if (column < 0 || column >= width_)
                return;
            int32_t* e = &into[static_cast<std::size_t>(column) * 3];
            for (int channel = 0; channel < 3; ++channel)
                e[channel] += left[channel] * sixteenths / 16;
        };
        spread(here_, x + ahead, 7);
        spread(below_, x - ahead, 3);
        spread(below_, x, 5);
        spread(below_, x + ahead, 1);
    }
    // The next row takes over what this one passed down.
    here_.swap(below_);
    std::fill(below_.begin(), below_.end(), 0);
}

}  // namespace relief

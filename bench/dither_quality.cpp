// relief-dither-quality: how close each way of naming 256-colour terminal colours comes to the
// picture, on real frames of all three programs. Each frame is cut into the terminal's half
// cells as the terminal host cuts it (the average of the screen pixels each covers: the
// reference) and every half cell named an entry of the xterm palette by each candidate. Then
// the PSNR against the reference per half cell, and after a 2 x 2 and a 4 x 4 box average of
// both (the picture seen from further away).
//
// Usage: relief-dither-quality BUILD_DIR [FRAMES_PER_PROGRAM (40)]
// The programs run headless on the default relief of BUILD_DIR with their frames sent down a
// pipe (RELIEF_FRAME_FD); every third frame is measured, at two terminal sizes (80 x 24 and
// 200 x 60).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/surface.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/colour_diffusion.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "support/frame_stream.h"
#include "support/vga_colour.h"

namespace {

using relief::Rgb;

struct Frame {
    std::array<Rgb, 256> colours;
    relief::Screen screen;
};

// The frames of one run, read off its frame stream.
std::vector<Frame> frames_of(const std::string& build, const char* program, const char* keys) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return {};
    const std::string binary =
        build + "/relief_" + std::string(program + 7) + "/" + std::string(program);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], 3);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (::chdir((build + "/relief").c_str()) != 0)
            ::_exit(126);
        ::setenv("RELIEF_DISPLAY", "none", 1);
        ::setenv("RELIEF_FRAME_FD", "3", 1);
        ::setenv("RELIEF_KEYS", keys, 1);
        ::execl(binary.c_str(), program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::vector<Frame> frames;
    relief::FrameRecord record;
    for (;;) {
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        while (got < relief::kFrameRecordBytes) {
            const ssize_t n = ::read(pipe_fds[0], bytes + got, relief::kFrameRecordBytes - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got < relief::kFrameRecordBytes)
            break;
        frames.push_back({relief::expand_palette(record.palette), record.screen});
    }
    ::close(pipe_fds[0]);
    ::waitpid(child, nullptr, 0);
    return frames;
}

// A picture of half cells, row by row.
struct HalfCells {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The reference: the screen cut into half cells at a fit, in 24-bit colour.
HalfCells reference_of(const Frame& frame, const relief::PictureFit& fit) {
    relief::CellScaler scaler;
    scaler.set_fit(fit);
    std::vector<relief::Cell> cells(static_cast<std::size_t>(fit.columns * fit.rows));
    scaler.scale(frame.screen.data(), frame.colours, relief::ColourDepth::TrueColour, cells);
    HalfCells half{fit.columns, fit.rows * 2, {}};
    half.pixels.resize(static_cast<std::size_t>(half.width * half.height));
    const auto rgb = [](uint32_t ink) {
        return Rgb{static_cast<uint8_t>(ink >> 16), static_cast<uint8_t>(ink >> 8),
                   static_cast<uint8_t>(ink)};
    };
    for (int y = 0; y < fit.rows; ++y) {
        for (int x = 0; x < fit.columns; ++x) {
            const relief::Cell cell = cells[static_cast<std::size_t>(y * fit.columns + x)];
            half.pixels[static_cast<std::size_t>(2 * y * half.width + x)] = rgb(cell.top);
            half.pixels[static_cast<std::size_t>((2 * y + 1) * half.width + x)] = rgb(cell.bottom);
        }
    }
    return half;
}

// A candidate: the palette index of every half cell of a picture, given what the last frame
// showed (empty for the first).
using Candidate =
    std::function<std::vector<uint8_t>(const HalfCells&, const std::vector<uint8_t>& last)>;

std::vector<uint8_t> each_alone(const HalfCells& picture,
                                const std::function<uint8_t(Rgb, int, int)>& name) {
    std::vector<uint8_t> out(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            out[static_cast<std::size_t>(y * picture.width + x)] = name(picture.at(x, y), x, y);
    }
    return out;
}

int distance_squared(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The xterm palette's 240 colours at their indices (16..255).
std::array<Rgb, 256> xterm_palette() {
    std::array<Rgb, 256> palette{};
    for (int i = 16; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = relief::xterm_colour(static_cast<uint8_t>(i));
    return palette;
}

// Error diffusion over the half cells (Floyd and Steinberg's weights, serpentine): name gives
// the entry of half cell i from its own colour and the colour wanted there (its own plus the
// error brought to it), and `keep` of the error left by the entry goes on to its neighbours.
template <typename Name>
std::vector<uint8_t> diffuse(const HalfCells& picture, double keep, Name name) {
    std::vector<uint8_t> out(picture.pixels.size());
    std::vector<std::array<double, 3>> error(picture.pixels.size(), {0, 0, 0});
    for (int y = 0; y < picture.height; ++y) {
        const bool forwards = y % 2 == 0;
        for (int step = 0; step < picture.width; ++step) {
            const int x = forwards ? step : picture.width - 1 - step;
            const std::size_t i = static_cast<std::size_t>(y * picture.width + x);
            const Rgb own = picture.pixels[i];
            const double wanted[3] = {own.r + error[i][0], own.g + error[i][1],
                                      own.b + error[i][2]};
            const uint8_t chosen = name(i, own, wanted);
            out[i] = chosen;
            const Rgb shown = relief::xterm_colour(chosen);
            const double left[3] = {(wanted[0] - shown.r) * keep, (wanted[1] - shown.g) * keep,
                                    (wanted[2] - shown.b) * keep};
            const int ahead = forwards ? 1 : -1;
            const auto spread = [&](int dx, int dy, double weight) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || nx >= picture.width || ny >= picture.height)
                    return;
                auto& e = error[static_cast<std::size_t>(ny * picture.width + nx)];
                for (int c = 0; c < 3; ++c)
                    e[static_cast<std::size_t>(c)] += left[c] * weight;
            };
            spread(ahead, 0, 7.0 / 16);
            spread(-ahead, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(ahead, 1, 1.0 / 16);
        }
    }
    return out;
}

double distance_to(const double* wanted, uint8_t index) {
    const Rgb c = relief::xterm_colour(index);
    const double dr = wanted[0] - c.r;
    const double dg = wanted[1] - c.g;
    const double db = wanted[2] - c.b;
    return dr * dr + dg * dg + db * db;
}

// The levels of each channel in the palette's 6 x 6 x 6 cube.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The entry nearest to a colour that error has taken past 0..255: the cube's levels are nearest
// channel by channel, the greys by the mean; the nearer of the two.
uint8_t nearest_to(const double* wanted) {
    const auto& levels = kCubeLevels;
    int step[3];
    for (int c = 0; c < 3; ++c) {
        int best = 0;
        for (int l = 1; l < 6; ++l) {
            if (std::abs(wanted[c] - levels[l]) < std::abs(wanted[c] - levels[best]))
                best = l;
        }
        step[c] = best;
    }
    const auto cube = static_cast<uint8_t>(16 + 36 * step[0] + 6 * step[1] + step[2]);
    const double mean = (wanted[0] + wanted[1] + wanted[2]) / 3;
    const auto grey = static_cast<uint8_t>(
        232 + std::clamp(static_cast<int>(std::lround((mean - 8) / 10)), 0, 23));
    return distance_to(wanted, grey) < distance_to(wanted, cube) ? grey : cube;
}

// Error diffusion with the error damped by `keep`; each half cell is named the entry nearest to
// the colour wanted among the entries no further than `slack` (in RGB distance) beyond the
// nearest entry to its own colour, so that no half cell strays far from its colour.
std::vector<uint8_t> diffused(const HalfCells& picture, double keep, double slack) {
    const std::array<Rgb, 256> palette = xterm_palette();
    return diffuse(picture, keep, [&](std::size_t, Rgb own, const double* wanted) {
        const int nearest = relief::nearest_xterm_colour(own);
        const double nearest_distance = std::sqrt(double(distance_squared(own, palette[nearest])));
        int best = nearest;
        double best_cost = 1e18;
        for (int p = 16; p < 256; ++p) {
            const Rgb c = palette[static_cast<std::size_t>(p)];
            if (std::sqrt(double(distance_squared(own, c))) > nearest_distance + slack)
                continue;
            const double cost = distance_to(wanted, static_cast<uint8_t>(p));
            if (cost < best_cost) {
                best_cost = cost;
                best = p;
            }
        }
        return static_cast<uint8_t>(best);
    });
}

// Error diffusion with the nearest entry to the colour wanted (no search), and a memory: a half
// cell keeps the entry the last frame showed there while that is no more than `margin` (in RGB
// distance) further from the colour wanted than the nearest is, so that where the picture stands
// still the pattern does too.
std::vector<uint8_t> diffused_steady(const HalfCells& picture, const std::vector<uint8_t>& last,
                                     double margin) {
    return diffuse(picture, 1.0, [&](std::size_t i, Rgb, const double* wanted) {
        const uint8_t nearest = nearest_to(wanted);
        if (!last.empty() && std::sqrt(distance_to(wanted, last[i])) <=
                                 std::sqrt(distance_to(wanted, nearest)) + margin)
            return last[i];
        return nearest;
    });
}

// A 64 x 64 blue-noise threshold map (void and cluster), ranks 0..4095.
std::vector<int> blue_noise_ranks() {
    constexpr int kSide = 64;
    constexpr int kCells = kSide * kSide;
    const double sigma = 1.5;
    std::vector<double> kernel(kCells);
    for (int dy = 0; dy < kSide; ++dy) {
        for (int dx = 0; dx < kSide; ++dx) {
            const int wx = std::min(dx, kSide - dx);
            const int wy = std::min(dy, kSide - dy);
            kernel[static_cast<std::size_t>(dy * kSide + dx)] =
                std::exp(-(wx * wx + wy * wy) / (2 * sigma * sigma));
        }
    }
    std::vector<char> on(kCells, 0);
    std::vector<double> energy(kCells, 0.0);
    const auto toggle = [&](int cell, bool set) {
        on[static_cast<std::size_t>(cell)] = set;
        const int cx = cell % kSide;
        const int cy = cell / kSide;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double k = kernel[static_cast<std::size_t>(
                    ((y - cy + kSide) % kSide) * kSide + (x - cx + kSide) % kSide)];
                energy[static_cast<std::size_t>(y * kSide + x)] += set ? k : -k;
            }
        }
    };
    // A start of a tenth of the cells, by a fixed scatter, then relaxed: the tightest cluster's
    // point moved to the largest void until it lands where it came from.
    uint32_t seed = 12345;
    for (int placed = 0; placed < kCells / 10;) {
        seed = seed * 1664525u + 1013904223u;
        const int cell = static_cast<int>((seed >> 8) % kCells);
        if (!on[static_cast<std::size_t>(cell)]) {
            toggle(cell, true);
            ++placed;
        }
    }
    const auto extreme = [&](bool among_on, bool largest) {
        int found = -1;
        for (int c = 0; c < kCells; ++c) {
            if (bool(on[static_cast<std::size_t>(c)]) != among_on)
                continue;
            if (found < 0 || (largest ? energy[static_cast<std::size_t>(c)] >
                                            energy[static_cast<std::size_t>(found)]
                                      : energy[static_cast<std::size_t>(c)] <
                                            energy[static_cast<std::size_t>(found)]))
                found = c;
        }
        return found;
    };
    for (int moves = 0; moves < kCells; ++moves) {
        const int cluster = extreme(true, true);
        toggle(cluster, false);
        const int gap = extreme(false, false);
        toggle(gap, true);
        if (gap == cluster)
            break;
    }
    std::vector<int> rank(kCells, 0);
    const std::vector<char> start = on;
    const std::vector<double> start_energy = energy;
    int ones = kCells / 10;
    for (int r = ones - 1; r >= 0; --r) {
        const int cluster = extreme(true, true);
        toggle(cluster, false);
        rank[static_cast<std::size_t>(cluster)] = r;
    }
    on = start;
    energy = start_energy;
    for (int r = ones; r < kCells; ++r) {
        const int gap = extreme(false, false);
        toggle(gap, true);
        rank[static_cast<std::size_t>(gap)] = r;
    }
    return rank;
}

// The share of the upper level, moved towards the nearer level: strength 1 keeps it, 0 makes it
// the nearest level outright.
double towards_nearer(double fraction, double strength) {
    return fraction < 0.5 ? fraction * strength : 1 - (1 - fraction) * strength;
}

// For every colour of a 32-level grid per channel, the pair of palette entries whose mix comes
// nearest to it (the nearest entry and a partner) and the partner's share of the mix: a
// threshold map then picks the partner where its threshold is below the share.
struct Mix {
    uint8_t first = 0;
    uint8_t second = 0;
    double share = 0;
};
std::vector<Mix> best_mixes() {
    const std::array<Rgb, 256> palette = xterm_palette();
    std::vector<Mix> mixes(32 * 32 * 32);
    for (int r = 0; r < 32; ++r) {
        for (int g = 0; g < 32; ++g) {
            for (int b = 0; b < 32; ++b) {
                const double want[3] = {r * 255.0 / 31, g * 255.0 / 31, b * 255.0 / 31};
                const Rgb target{static_cast<uint8_t>(std::lround(want[0])),
                                 static_cast<uint8_t>(std::lround(want[1])),
                                 static_cast<uint8_t>(std::lround(want[2]))};
                const uint8_t first = relief::nearest_xterm_colour(target);
                const Rgb a = palette[first];
                Mix best{first, first, 0};
                double best_cost = 1e18;
                for (int p = 16; p < 256; ++p) {
                    const Rgb c = palette[static_cast<std::size_t>(p)];
                    const double d[3] = {double(c.r - a.r), double(c.g - a.g), double(c.b - a.b)};
                    const double w[3] = {want[0] - a.r, want[1] - a.g, want[2] - a.b};
                    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                    double t = length == 0 ? 0 : (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / length;
                    t = std::clamp(t, 0.0, 0.5);  // the nearest entry keeps the larger share
                    const double e[3] = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
                    // The mix's error, and a little of the partner's own distance, so that a
                    // near partner wins over a far one that mixes as well.
                    const double cost = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + 0.05 * t * length;
                    if (cost < best_cost) {
                        best_cost = cost;
                        best = {first, static_cast<uint8_t>(p), t};
                    }
                }
                mixes[static_cast<std::size_t>((r * 32 + g) * 32 + b)] = best;
            }
        }
    }
    return mixes;
}

uint8_t mixed(const std::vector<Mix>& mixes, Rgb c, double threshold) {
    const auto level = [](uint8_t v) { return (v * 31 + 127) / 255; };
    const Mix& mix =
        mixes[static_cast<std::size_t>((level(c.r) * 32 + level(c.g)) * 32 + level(c.b))];
    return threshold < mix.share ? mix.second : mix.first;
}

// An ordered dither between the two palette entries around each channel (the host's own
// scheme) with its thresholds from a map, scaled by strength: 1 spreads a colour over the two
// levels in proportion, less keeps more half cells on the nearer level.
uint8_t ordered(Rgb colour, double threshold, double strength) {
    const auto& levels = kCubeLevels;
    const auto pick = [&](int v) {
        int below = 0;
        while (below < 4 && levels[below + 1] <= v)
            ++below;
        const double fraction = double(v - levels[below]) / (levels[below + 1] - levels[below]);
        const double shifted = towards_nearer(fraction, strength);
        return below + (fraction >= 1.0 || threshold < shifted ? 1 : 0);
    };
    const int high = std::max({colour.r, colour.g, colour.b});
    const int low = std::min({colour.r, colour.g, colour.b});
    if (high - low <= 8) {
        // Nearly grey: between the two nearest greys of the whole palette.
        const int grey = (colour.r + colour.g + colour.b + 1) / 3;
        std::vector<std::pair<int, int>> greys;
        for (int i = 0; i < 24; ++i)
            greys.push_back({8 + 10 * i, 232 + i});
        for (int c = 0; c < 6; ++c)
            greys.push_back({levels[c], 16 + 43 * c});
        std::sort(greys.begin(), greys.end());
        std::size_t below = 0;
        while (below + 2 < greys.size() && greys[below + 1].first <= grey)
            ++below;
        const double span = greys[below + 1].first - greys[below].first;
        const double fraction = std::clamp((grey - greys[below].first) / span, 0.0, 1.0);
        const double shifted = towards_nearer(fraction, strength);
        return static_cast<uint8_t>(
            greys[below + (fraction >= 1.0 || threshold < shifted ? 1 : 0)].second);
    }
    return static_cast<uint8_t>(16 + 36 * pick(colour.r) + 6 * pick(colour.g) + pick(colour.b));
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

// The host's 256 colours until now: a 4 x 4 Bayer dither between the two cube levels around
// each channel, or the two greys around a nearly grey colour.
uint8_t bayer_per_channel(Rgb colour, int x, int y) {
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

// The nearest entry, unless it is further than `off` (in RGB distance) from the colour: then
// the host's ordered dither.
uint8_t where_off(Rgb colour, int x, int y, int off) {
    const uint8_t nearest = relief::nearest_xterm_colour(colour);
    if (distance_squared(colour, relief::xterm_colour(nearest)) <= off * off)
        return nearest;
    return bayer_per_channel(colour, x, y);
}

// What the terminal host names: its colour diffusion over the half-cell rows, with what the
// last frame showed.
std::vector<uint8_t> the_hosts(const HalfCells& picture, const std::vector<uint8_t>& last) {
    relief::ColourDiffusion diffusion;
    diffusion.set_width(picture.width);
    const auto width = static_cast<std::size_t>(picture.width);
    std::vector<relief::Cell> cells(width);
    std::vector<relief::Cell> shown(width);
    std::vector<uint8_t> out(picture.pixels.size());
    for (int y = 0; y + 1 < picture.height; y += 2) {
        const std::size_t upper = static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width && !last.empty(); ++x)
            shown[x] = {last[upper + x], last[upper + width + x]};
        const relief::Cell* known = last.empty() ? nullptr : shown.data();
        diffusion.name_row(&picture.pixels[upper], y, true, known, cells.data());
        diffusion.name_row(&picture.pixels[upper + width], y + 1, false, known, cells.data());
        for (std::size_t x = 0; x < width; ++x) {
            out[upper + x] = static_cast<uint8_t>(cells[x].top);
            out[upper + width + x] = static_cast<uint8_t>(cells[x].bottom);
        }
    }
    return out;
}

// PSNR of the shown colours against the reference after a box average of side `box`.
double psnr(const HalfCells& reference, const std::vector<uint8_t>& shown, int box) {
    double squared = 0;
    long count = 0;
    for (int by = 0; by + box <= reference.height; by += box) {
        for (int bx = 0; bx + box <= reference.width; bx += box) {
            double want[3] = {};
            double got[3] = {};
            for (int y = by; y < by + box; ++y) {
                for (int x = bx; x < bx + box; ++x) {
                    const Rgb r = reference.at(x, y);
                    const Rgb s = relief::xterm_colour(
                        shown[static_cast<std::size_t>(y * reference.width + x)]);
                    want[0] += r.r;
                    want[1] += r.g;
                    want[2] += r.b;
                    got[0] += s.r;
                    got[1] += s.g;
                    got[2] += s.b;
                }
            }
            for (int c = 0; c < 3; ++c) {
                const double d = (want[c] - got[c]) / (box * box);
                squared += d * d;
            }
            count += 3;
        }
    }
    return 10 * std::log10(255.0 * 255.0 / (squared / double(count)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUILD_DIR [FRAMES_PER_PROGRAM]\n", argv[0]);
        return 2;
    }
    // Absolute: each program runs in the folder of the relief.
    const std::string build = std::filesystem::absolute(argv[1]).string();
    const int per_program = argc > 2 ? std::atoi(argv[2]) : 40;
    const std::string keys = std::to_string(3 * per_program);
    const std::string two_keys = keys + "," + keys;
    // Measured frames, each with the frame after it, which shows whether a dither stays still
    // where the picture does.
    std::vector<std::pair<Frame, Frame>> frames;
    for (const auto& [program, script] :
         {std::pair{"relief-one", keys}, {"relief-two", two_keys}, {"relief-three", keys}}) {
        const std::vector<Frame> run = frames_of(build, program, script.c_str());
        for (std::size_t i = 0; i + 1 < run.size(); i += 3)
            frames.push_back({run[i], run[i + 1]});
        std::printf("%s: %zu frames, %zu measured\n", program, run.size(), run.size() / 3);
    }
    if (frames.empty()) {
        std::fprintf(stderr, "%s: no frames from %s\n", argv[0], build.c_str());
        return 1;
    }

    const std::vector<int> blue = blue_noise_ranks();
    const auto blue_at = [&blue](int x, int y) {
        return (blue[static_cast<std::size_t>((y & 63) * 64 + (x & 63))] + 0.5) / 4096.0;
    };
    struct Named {
        const char* name;
        Candidate candidate;
    };
    const std::vector<Mix> mixes = best_mixes();
    const auto bayer_at = [](int x, int y) { return (kBayer[y & 3][x & 3] + 0.5) / 16; };
    // Candidates from a naming of each half cell by itself, from a whole picture's naming that
    // has no memory of the last frame, and the steady diffusion with its margin.
    const auto alone = [](std::function<uint8_t(Rgb, int, int)> name) -> Candidate {
        return
            [name](const HalfCells& p, const std::vector<uint8_t>&) { return each_alone(p, name); };
    };
    const auto forgetting =
        [](std::function<std::vector<uint8_t>(const HalfCells&)> name) -> Candidate {
        return [name](const HalfCells& p, const std::vector<uint8_t>&) { return name(p); };
    };
    const auto keeping_within = [](double margin) -> Candidate {
        return [margin](const HalfCells& p, const std::vector<uint8_t>& last) {
            return diffused_steady(p, last, margin);
        };
    };
    const std::vector<Named> candidates = {
        {"nearest", alone([](Rgb c, int, int) { return relief::nearest_xterm_colour(c); })},
        {"bayer 4x4, per channel (until now)", alone(bayer_per_channel)},
        {"bayer 4x4 where nearest is off by 12+",
         alone([](Rgb c, int x, int y) { return where_off(c, x, y, 12); })},
        {"bayer 4x4 where nearest is off by 24+",
         alone([](Rgb c, int x, int y) { return where_off(c, x, y, 24); })},
        {"bayer 4x4, per channel, half",
         alone([&](Rgb c, int x, int y) { return ordered(c, bayer_at(x, y), 0.5); })},
        {"blue noise, per channel",
         alone([&](Rgb c, int x, int y) { return ordered(c, blue_at(x, y), 1.0); })},
        {"bayer 4x4, best pair",
         alone([&](Rgb c, int x, int y) { return mixed(mixes, c, bayer_at(x, y)); })},
        {"blue noise, best pair",
         alone([&](Rgb c, int x, int y) { return mixed(mixes, c, blue_at(x, y)); })},
        {"the host's: steady error diffusion", the_hosts},
        {"error diffusion", forgetting([](const HalfCells& p) { return diffused(p, 1.0, 1e9); })},
        {"error diffusion, 3/4 of the error",
         forgetting([](const HalfCells& p) { return diffused(p, 0.75, 1e9); })},
        {"error diffusion, nearest of the wanted",
         forgetting([](const HalfCells& p) { return diffused_steady(p, {}, 0); })},
        {"the same, keeping the last within 8", keeping_within(8)},
        {"the same, keeping the last within 16", keeping_within(16)},
        {"the same, keeping the last within 32", keeping_within(32)},
        {"error diffusion within nearest + 16",
         forgetting([](const HalfCells& p) { return diffused(p, 1.0, 16); })},
        {"error diffusion within nearest + 40",
         forgetting([](const HalfCells& p) { return diffused(p, 1.0, 40); })},
    };

    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{200, 60}}) {
        const relief::PictureFit fit = relief::fit_picture(columns, rows);
        std::printf(
            "\n%d x %d terminal: %d x %d half cells, %zu frames; PSNR in dB (the mean "
            "over the frames), and the share of the half cells that stay the same colour "
            "in the next frame but are named another entry\n",
            columns, rows, fit.columns, fit.rows * 2, frames.size());
        std::printf(
            "| %-36s | half cell | 2 x 2 | 4 x 4 | still cells that change |\n"
            "|---|---|---|---|---|\n",
            "candidate");
        std::vector<std::pair<HalfCells, HalfCells>> references;
        for (const auto& [frame, next] : frames)
            references.push_back({reference_of(frame, fit), reference_of(next, fit)});
        for (const Named& named : candidates) {
            double sums[3] = {};
            long still = 0;
            long changed = 0;
            for (const auto& [reference, next] : references) {
                // The measured frame as it would follow the one before it, which is taken to
                // stand still; then the next frame after it.
                const std::vector<uint8_t> settled =
                    named.candidate(reference, named.candidate(reference, {}));
                const std::vector<uint8_t> shown = named.candidate(reference, settled);
                const std::vector<uint8_t> shown_next = named.candidate(next, shown);
                // The picture quality of the frame that came after a change.
                sums[0] += psnr(next, shown_next, 1);
                sums[1] += psnr(next, shown_next, 2);
                sums[2] += psnr(next, shown_next, 4);
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const Rgb a = reference.pixels[i];
                    const Rgb b = next.pixels[i];
                    if (a.r == b.r && a.g == b.g && a.b == b.b) {
                        ++still;
                        changed += shown[i] != shown_next[i];
                    }
                }
            }
            const double n = double(references.size());
            std::printf("| %-36s | %9.2f | %5.2f | %5.2f | %5.1f %% |\n", named.name, sums[0] / n,
                        sums[1] / n, sums[2] / n,
                        100.0 * double(changed) / double(std::max(still, 1L)));
        }
    }
    return 0;
}

// Writes the bundled default relief: 320 x 200 heights, 64000 raw bytes, row-major.
//
// The design gives every part of the screen something for the light to catch, wherever the
// three programs' lights are: the word RELIEF embossed across the top in a 5 x 7 font drawn
// here, with bevelled strokes; stone tiles with mortar joints at the lower left; smooth domes on
// a rolling terrain in the middle; a riveted plate at the lower right above a row of bars that
// step from 0 to 255 and back. Under all of it lies a terrain of smooth noise with a fine grain,
// so no part of the relief is flat.
//
// The screen shows 320 x 200 at 4:3, so a pixel is 1.2 times as tall as wide. Every shape is
// drawn in screen units (a row counts 1.2), so domes, rivets and letters keep their proportions
// on the screen. The relief is a pure function of the pixel position: every build writes the
// same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr double kPixelAspect = 1.2;

// A repeatable hash of a lattice point, 0..1.
double hash01(int a, int b, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Value noise on a lattice of the given spacing, smoothly interpolated, -0.5..0.5.
double value_noise(double x, double y, double spacing, uint32_t seed) {
    const double gx = x / spacing;
    const double gy = y / spacing;
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double fx = smooth(gx - ix);
    const double fy = smooth(gy - iy);
    const double top = hash01(ix, iy, seed) * (1 - fx) + hash01(ix + 1, iy, seed) * fx;
    const double bottom = hash01(ix, iy + 1, seed) * (1 - fx) + hash01(ix + 1, iy + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy - 0.5;
}

// The rolling ground under everything, in screen units.
double terrain(double x, double y) {
    return 70.0 + 70.0 * value_noise(x, y, 56, 1) + 34.0 * value_noise(x, y, 23, 2) +
           14.0 * value_noise(x, y, 9, 3);
}

// A fine grain, one lattice cell per pixel, -0.5..0.5.
double grain(int column, int row) {
    return hash01(column, row, 7) - 0.5;
}

// The lettering's font: 5 x 7 cells, one string per row, '#' for ink.
struct Glyph {
    char letter;
    std::array<const char*, 7> rows;
};
constexpr Glyph kFont[] = {
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
};

const Glyph& glyph(char letter) {
    for (const Glyph& g : kFont) {
        if (g.letter == letter)
            return g;
    }
    return kFont[0];
}

// The lettering: "RELIEF" with cells of 7 columns x 6 rows (7 x 7.2 on the screen).
constexpr int kCellColumns = 7;
constexpr int kCellRows = 6;
constexpr int kLetterAdvance = 6 * kCellColumns;
constexpr int kLetterTop = 9;
constexpr int kLetterLeft = (kWidth - (6 * kLetterAdvance - kCellColumns)) / 2;

bool ink(int column, int row) {
    static constexpr char kWord[] = "RELIEF";
    const int x = column - kLetterLeft;
    const int y = row - kLetterTop;
    if (x < 0 || y < 0 || y >= 7 * kCellRows || x >= 6 * kLetterAdvance)
        return false;
    const int cell_x = (x % kLetterAdvance) / kCellColumns;
    if (cell_x >= 5)
        return false;
    return glyph(kWord[x / kLetterAdvance]).rows[static_cast<std::size_t>(y / kCellRows)][cell_x] ==
           '#';
}

// How far into its stroke an inked pixel is, in screen units, up to limit.
double depth_in_stroke(int column, int row, double limit) {
    const int reach_x = static_cast<int>(std::ceil(limit));
    const int reach_y = static_cast<int>(std::ceil(limit / kPixelAspect));
    double nearest = limit;
    for (int dy = -reach_y; dy <= reach_y; ++dy) {
        for (int dx = -reach_x; dx <= reach_x; ++dx) {
            if (!ink(column + dx, row + dy))
                nearest = std::min(nearest, std::hypot(dx, dy * kPixelAspect));
        }
    }
    return nearest;
}

// A dome of the given radius in screen units, round on the screen: 0 outside, height at its top.
double dome(double x, double y, double cx, double cy, double radius, double height) {
    const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
    return d2 >= 1.0 ? 0.0 : height * std::sqrt(1.0 - d2) * (1.0 - 0.35 * d2);
}

// The stone tiles: staggered courses of 30 columns x 20 rows with 3-pixel mortar joints.
double tiles(int column, int row, double ground) {
    constexpr int kTileColumns = 30;
    constexpr int kTileRows = 20;
    const int course = row / kTileRows;
    const int shifted = column + (course % 2) * (kTileColumns / 2);
    const int tile = shifted / kTileColumns;
    const int in_x = shifted % kTileColumns;
    const int in_y = row % kTileRows;
    // Distance to the tile's edge in screen units; the joints are the outer 1.5 of each side.
    const double edge =
        std::min({in_x + 0.5, kTileColumns - in_x - 0.5, (in_y + 0.5) * kPixelAspect,
                  (kTileRows - in_y - 0.5) * kPixelAspect});
    const double joint_depth = 28.0 + 0.25 * ground;
    if (edge < 1.5)
        return joint_depth + 6.0 * grain(column, row);
    // A slightly pillowed face at a height of its own, with the ground's swell showing through.
    const double face = 120.0 + 60.0 * hash01(tile, course, 11) + 0.3 * (ground - 70.0);
    const double pillow = std::min(1.0, (edge - 1.5) / 5.0);
    const double rounded = std::sqrt(pillow * (2.0 - pillow));
    return joint_depth + (face - joint_depth) * rounded + 8.0 * grain(column / 2, row / 2);
}

// The riveted plate: a raised sheet with rivets every 16 columns and 14 rows.
double plate(int column, int row, int left, int top, int right, int bottom) {
    const double edge =
        std::min({column - left + 0.5, right - column - 0.5, (row - top + 0.5) * kPixelAspect,
                  (bottom - row - 0.5) * kPixelAspect});
    const double bevel = std::min(1.0, edge / 4.0);
    double h = 60.0 + 90.0 * bevel + 5.0 * grain(column, row / 3);
    const double rx = column - left - 8.0;
    const double ry = (row - top - 7.0);
    const double cx = std::round(rx / 16.0) * 16.0;
    const double cy = std::round(ry / 14.0) * 14.0;
    h += dome(rx, ry * kPixelAspect, cx, cy * kPixelAspect, 5.0, 70.0);
    return h;
}

double relief_height(int column, int row) {
    const double x = column;
    const double y = row * kPixelAspect;
    const double ground = terrain(x, y) + 6.0 * grain(column, row);

    // The word across the top, raised with a rounded bevel on the ground.
    if (ink(column, row)) {
        const double depth = depth_in_stroke(column, row, 4.0) / 4.0;
        const double top = 215.0 + 10.0 * value_noise(x, y, 5, 4);
        return ground + (top - ground) * std::sqrt(depth * (2.0 - depth));
    }
    constexpr int kLowerTop = 64;
    if (row < kLowerTop)
        return ground;
    // Lower left: stone tiles.
    if (column < 112)
        return tiles(column, row - kLowerTop, ground);
    // Lower right: the riveted plate, and the bars below it.
    if (column >= 228) {
        if (row >= 178 && row < 196 && column >= 232 && column < 316)
            return ((column - 232) / 6) % 2 == 0 ? 255.0 : 0.0;
        if (row >= 68 && row < 174 && column >= 232 && column < 316)
            return plate(column, row, 232, 68, 316, 174);
        return ground * 0.5;
    }
    // The middle: domes on the rolling ground.
    double h = ground * 0.8;
    h += dome(x, y, 170, 126 * kPixelAspect, 34, 130);
    h += dome(x, y, 130, 176 * kPixelAspect, 18, 90);
    h += dome(x, y, 210, 184 * kPixelAspect, 14, 80);
    h += dome(x, y, 208, 84 * kPixelAspect, 12, 70);
    h += dome(x, y, 130, 86 * kPixelAspect, 10, 60);
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> heights(kWidth * kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const double h = std::clamp(relief_height(column, row), 0.0, 255.0);
            heights[row * kWidth + column] = static_cast<uint8_t>(std::lround(h));
        }
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(heights.data(), 1, heights.size(), file) == heights.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write the relief\n", argv[1]);
        return 1;
    }
    return 0;
}

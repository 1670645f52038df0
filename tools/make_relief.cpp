// Writes the bundled default relief: 320 x 200 heights, 64000 raw bytes, row-major.
//
// The design shows what the three programs do with a relief: smooth domes catch the light
// softly, ridges and a ring give long highlights, terraces give crisp one-pixel edges, a fine
// weave gives texture on the flat ground, and two bars stand as full 0-to-255 steps. It is a
// pure function of the pixel position, so every build writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

double dome(double x, double y, double cx, double cy, double radius, double height) {
    const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
    return d2 >= 1.0 ? 0.0 : height * (1.0 - d2) * (1.0 - d2);
}

double relief_height(int column, int row) {
    const double x = column;
    const double y = row;
    double h = 40.0;
    // Fine weave on the ground.
    h += 6.0 * std::sin(x * 0.9) * std::sin(y * 0.9);
    // Domes.
    h += dome(x, y, 70, 60, 45, 150);
    h += dome(x, y, 250, 140, 50, 170);
    h += dome(x, y, 160, 100, 22, 90);
    // A ring around the centre.
    const double r = std::hypot(x - 160, y - 100);
    h += 70.0 * std::exp(-((r - 60) * (r - 60)) / 30.0);
    // Diagonal ridges in the lower left.
    if (x < 130 && y > 110) h += 35.0 * std::max(0.0, std::sin((x + y) * 0.35));
    // Terraces in the upper right: flat steps of 24 units.
    if (x > 200 && y < 80) h += 24.0 * std::floor((x - 200) / 20.0);
    h = std::clamp(h, 0.0, 254.0);
    // Two bars of full height on zero ground: the steepest steps there are.
    if (row >= 150 && row < 185 && ((column >= 150 && column < 158) ||
                                    (column >= 180 && column < 184))) {
        return 255;
    }
    if (row >= 146 && row < 189 && column >= 146 && column < 188) return 0;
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
            heights[row * kWidth + column] =
                static_cast<uint8_t>(relief_height(column, row));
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

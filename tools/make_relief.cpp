// Writes the bundled default relief: 320 x 200 heights, 64000 raw bytes, row-major.
//
// The design shows what the three programs do with a relief: smooth domes catch the light
// softly, ridges and a ring give long highlights, terraces give crisp one-pixel edges, a fine
// grain gives texture to the flat ground, and two bars in a well stand as full 0-to-255 steps.
// It is a pure function of the pixel position, so every build writes the same bytes.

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

// A repeatable grain: an integer hash of the position, 0..1.
double grain(int column, int row) {
    uint32_t h =
        static_cast<uint32_t>(column) * 374761393u + static_cast<uint32_t>(row) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double relief_height(int column, int row) {
    const double x = column;
    const double y = row;
    double h = 48.0;
    // Fine texture: grain, averaged over a 2 x 2 cell so it reads as a surface, not as noise.
    h += 5.0 * (grain(column / 2, row / 2) - 0.5);
    // Smooth domes.
    h += dome(x, y, 62, 58, 46, 150);
    h += dome(x, y, 258, 146, 48, 160);
    h += dome(x, y, 160, 100, 20, 110);
    // A ring around the centre.
    const double r = std::hypot(x - 160, y - 100);
    h += 80.0 * std::exp(-((r - 58) * (r - 58)) / 40.0);
    // Soft diagonal ridges in the lower left.
    if (x < 120 && y > 115)
        h += 30.0 * std::pow(std::max(0.0, std::sin((x + y) * 0.3)), 2);
    // Terraces in the upper right: flat steps with one-pixel edges.
    if (x > 205 && y < 85 && x < 315 && y > 5)
        h += 22.0 * std::floor((x - 205) / 18.0);
    h = std::clamp(h, 0.0, 254.0);
    // Two bars of full height on zero ground: the steepest steps a relief can have.
    const bool in_well = row >= 148 && row < 190 && column >= 20 && column < 110;
    const bool bar =
        row >= 156 && row < 182 && ((column >= 36 && column < 48) || (column >= 80 && column < 86));
    if (bar)
        return 255;
    if (in_well)
        return 0;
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
            heights[row * kWidth + column] = static_cast<uint8_t>(relief_height(column, row));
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

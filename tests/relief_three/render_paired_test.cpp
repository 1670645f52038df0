// ReliefThree's paired-pixel renderer: the lookup, its single range test with the two wrapped
// corners, the byte order of each written pair, and the rows it leaves alone.

#include "relief_three/render_paired.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/light_map.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

// A normal map in two blocks with zero margins, every entry level unless set otherwise.
struct TestNormalMap {
    TestSurface upper{127};
    TestSurface lower{127};

    NormalMap view() const {
        return {ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};
    }
    uint8_t* entry(int row, int column) {
        const int p = surface_offset(row, column);
        return p < kLowerHalfFirstPixel ? upper.data() + 2 * p
                                        : lower.data() + 2 * (p - kLowerHalfFirstPixel);
    }
    void set(int row, int column, uint8_t nx, uint8_t ny) {
        entry(row, column)[0] = nx;
        entry(row, column)[1] = ny;
    }
};

std::vector<uint8_t> real_light_map() {
    std::vector<uint8_t> map(kLightMapBytes);
    build_light_map(LightMap{map.data()});
    return map;
}

// The renderer over a test's normal map, light map and screen; the light map is one the program
// could have built, its own mirror image about both centre lines and 0 on its border.
void render(const TestNormalMap& normals, const std::vector<uint8_t>& light_map, int16_t lx,
            int16_t ly, TestSurface& screen) {
    LightQuadrantCells quadrant;
    fold_light_map(ConstLightMap{light_map.data()}, quadrant.view());
    render_paired(normals.view(), {ConstLightMap{light_map.data()}, quadrant.view()}, lx, ly,
                  VideoMemory{screen.data()});
}

TEST(RenderPaired, ListedPixelsWithTheRealLightMap) {
    struct Case {
        const char* what;
        int16_t lx, ly;
        int row, column;
        uint8_t nx, ny;
        uint8_t expected;
    };
    const Case cases[] = {
        {"centre cell, one column left of the light", 160, 100, 100, 159, 127, 127, 254},
        {"cell (128, 127), the light's own column", 160, 100, 100, 160, 127, 127, 254},
        {"high bytes 255 and 0", 160, 100, 4, 0, 127, 127, 0},
        {"high bytes 1 and 0", 100, 100, 100, 256, 127, 127, 0},
        {"wrapped corner right of and above the light", 60, 150, 10, 300, 127, 127, 1},
        {"wrapped corner left of and below the light", 262, 48, 195, 4, 127, 127, 4},
        {"steep slopes wrap onto the brightest cell", 60, 150, 4, 300, 142, 17, 254},
    };
    const auto light_map = real_light_map();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestNormalMap normals;
        normals.set(c.row, c.column, c.nx, c.ny);
        TestSurface screen(0xAA);
        render(normals, light_map, c.lx, c.ly, screen);
        EXPECT_EQ(screen.at(c.row, c.column), c.expected);
    }
}

TEST(RenderPaired, LeftPixelOfAPairGoesInTheEvenColumn) {
    // Columns 160 and 161 share one step: the left pixel passes, the right one (X = 257) fails.
    TestNormalMap normals;
    normals.set(100, 161, 255, 127);
    const auto light_map = real_light_map();
    TestSurface screen(0xAA);
    render(normals, light_map, 160, 100, screen);
    EXPECT_EQ(screen.at(100, 160), 254);
    EXPECT_EQ(screen.at(100, 161), 0);
}

TEST(RenderPaired, FlatReliefShowsAFaintPatchInTheFarCorner) {
    // Light at (60, 150): columns from 188 on are out of range on the flat relief, so whatever
    // lights them comes through the wrapped corner.
    TestNormalMap normals;
    const auto light_map = real_light_map();
    TestSurface screen(0);
    render(normals, light_map, 60, 150, screen);
    int lit = 0;
    for (int row = 4; row <= 195; ++row) {
        for (int column = 188; column < kSurfaceWidth; ++column) {
            const uint8_t value = screen.at(row, column);
            if (value == 0)
                continue;
            ++lit;
            EXPECT_TRUE(row <= 11 && column >= 275) << row << "," << column;
            EXPECT_TRUE(value >= 1 && value <= 4) << row << "," << column;
        }
    }
    EXPECT_GT(lit, 0);
}

// Every pixel of rows 4..195 by its closed form, with the range test spelt out as the three
// regions that pass for the values the light path produces.
TEST(RenderPaired, WholeFrameMatchesTheClosedFormAndLeavesTheOuterRows) {
    TestNormalMap normals;
    fill_random(normals.upper, 7);
    fill_random(normals.lower, 8);
    // Noise mirrored about both centre lines and 0 on the border, as the program's maps are,
    // but with no symmetry about the diagonal: a swapped X and Y would show.
    std::vector<uint8_t> light_map(kLightMapBytes);
    TestSurface noise;
    fill_random(noise, 9);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const int fx = fold_light_coordinate(x);
            const int fy = fold_light_coordinate(y);
            const bool border = fx == kLightQuadrantSide - 1 || fy == kLightQuadrantSide - 1;
            light_map[(x << 8) | y] = border ? 0 : noise.data()[(fx << 7) | fy];
        }
    }

    struct Light {
        int16_t lx, ly;
    };
    // The corners and middle of the path's range.
    const Light lights[] = {{57, 48}, {262, 151}, {60, 150}, {262, 48}, {57, 151}, {160, 100}};
    int right_above = 0;
    int left_below = 0;
    for (const Light& light : lights) {
        SCOPED_TRACE(::testing::Message() << "light " << light.lx << "," << light.ly);
        TestSurface screen(0xAA);
        render(normals, light_map, light.lx, light.ly, screen);
        int mismatches = 0;
        for (int row = 0; row < kSurfaceHeight; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column) {
                uint8_t expected = 0xAA;  // rows outside 4..195 are never written
                if (row >= 4 && row <= 195) {
                    const int x = normals.entry(row, column)[0] + column + 1 - light.lx;
                    const int y = normals.entry(row, column)[1] + row - light.ly;
                    const bool in_range = x >= 0 && x <= 255 && y >= 0 && y <= 255;
                    const bool wrap_ra = x >= 256 && x <= 511 && y >= -256 && y <= -1;
                    const bool wrap_lb = x >= -256 && x <= -1 && y >= 256 && y <= 511;
                    right_above += wrap_ra;
                    left_below += wrap_lb;
                    expected = in_range || wrap_ra || wrap_lb
                                   ? light_map[((x & 255) << 8) | (y & 255)]
                                   : uint8_t{0};
                }
                mismatches += screen.at(row, column) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    // The fixture reaches both wrapped corners.
    EXPECT_GT(right_above, 0);
    EXPECT_GT(left_below, 0);
}

}  // namespace
}  // namespace relief::testing

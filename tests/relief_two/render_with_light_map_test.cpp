// ReliefTwo's renderer: listed pixels with the real light map, the slope bytes read back
// through a light map that shows a coordinate along its axes, and a frame with nothing left
// unwritten.

#include "relief_two/render_with_light_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/light_map.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

std::vector<uint8_t> real_light_map() {
    std::vector<uint8_t> map(kLightMapBytes);
    build_light_map(LightMap{map.data()});
    return map;
}

// The renderer over a test's heights, a light map the program could have built and target.
void render(const TestSurface& heights, const std::vector<uint8_t>& light_map, int16_t lx,
            int16_t ly, TestSurface& target) {
    LightQuadrantCells quadrant;
    fold_light_map(ConstLightMap{light_map.data()}, quadrant.view());
    render_with_light_map(ConstBumpMap{heights.data()},
                          {ConstLightMap{light_map.data()}, quadrant.view()}, lx, ly,
                          FrameBuffer{target.data()});
}

// The plain form over the axis map below, which is no mirror image as the program's maps are:
// only the plain form reads the whole map, so only it can be given one. tests/simd holds the
// vector forms to the plain one.
void render_plain(const TestSurface& heights, const std::vector<uint8_t>& light_map, int16_t lx,
                  int16_t ly, TestSurface& target) {
    render_with_light_map_scalar(ConstBumpMap{heights.data()}, ConstLightMap{light_map.data()}, lx,
                                 ly, FrameBuffer{target.data()});
}

// A light map that shows one coordinate when the other is 0:
// cell (X, 0) holds X, cell (0, Y) holds Y, and every other cell kOffAxis. A pixel whose slope
// bytes are known up to the one being read back then shows that byte.
constexpr uint8_t kOffAxis = 0xA5;
std::vector<uint8_t> axis_map() {
    std::vector<uint8_t> map(kLightMapBytes, kOffAxis);
    for (int a = 0; a < 256; ++a) {
        map[a << 8] = static_cast<uint8_t>(a);
        map[a] = static_cast<uint8_t>(a);
    }
    return map;
}

TEST(RenderWithLightMap, ListedPixels) {
    struct Case {
        uint8_t left, right, above, below;
        int row, column;
        int16_t lx, ly;
        uint8_t expected;
    };
    const Case cases[] = {
        {50, 50, 50, 50, 100, 159, 160, 100, 254},    // L(127, 127)
        {50, 50, 50, 50, 101, 160, 160, 100, 254},    // L(128, 128)
        {50, 50, 50, 50, 100, 31, 160, 100, 0},       // X = -1
        {50, 50, 50, 50, 100, 32, 160, 100, 0},       // L(0, 127)
        {50, 50, 50, 50, 100, 288, 160, 100, 0},      // X = 256
        {50, 50, 50, 50, 150, 200, 160, 100, 106},    // L(168, 177)
        {200, 100, 50, 50, 100, 109, 160, 100, 254},  // nx = 177
        {100, 200, 50, 50, 100, 209, 160, 100, 254},  // nx = 77
        {0, 255, 50, 50, 100, 159, 160, 100, 0},      // L(255, 127)
        {1, 255, 50, 50, 100, 159, 160, 100, 0},      // L(0, 127)
        {50, 50, 30, 90, 120, 100, 57, 48, 119},      // L(171, 169)
        {10, 20, 200, 0, 5, 0, 262, 151, 0},          // X = -139
        // Points that a wrap to 8 bits would bring onto the bright spot: each test is on the
        // whole 16-bit value.
        {1, 255, 50, 50, 100, 133, 262, 100, 0},  // X = -128
        {50, 50, 1, 255, 12, 159, 160, 140, 0},   // Y = -128
        {50, 50, 255, 0, 177, 159, 160, 48, 0},   // Y = 383
    };
    const auto light_map = real_light_map();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << ", column " << c.column);
        // Only the pixel's four neighbours are set; its own height is never read.
        TestSurface heights(0);
        uint8_t* pixel = heights.data() + surface_offset(c.row, c.column);
        pixel[0] = 0x5A;
        pixel[-1] = c.left;
        pixel[1] = c.right;
        pixel[-kSurfaceWidth] = c.above;
        pixel[kSurfaceWidth] = c.below;
        TestSurface target(0xAA);
        render(heights, light_map, c.lx, c.ly, target);
        EXPECT_EQ(target.at(c.row, c.column), c.expected);
    }
}

// With the light at (k + 1, r + ny) the pixel in row r, column k looks up (nx, 0), and with the
// light at (k + 1 + nx, r) it looks up (0, ny): on the axis map it shows nx, then ny.
TEST(RenderWithLightMap, SlopeBytesAtStepsAndEdges) {
    struct Case {
        const char* what;
        uint8_t fill;
        int set_row, set_column;
        uint8_t set_value;
        int row, column;
        int nx, ny;
    };
    const Case cases[] = {
        {"column 0 sees column 319 of the row above", 0, 99, 319, 255, 100, 0, 254, 127},
        {"column 318 sees column 319 of its own row", 0, 99, 319, 255, 99, 318, 255, 127},
        {"row 0 reads zeros above the surface", 50, 50, 50, 50, 0, 10, 127, 102},
        {"row 199 reads zeros below the surface", 50, 50, 50, 50, 199, 10, 127, 152},
    };
    const auto map = axis_map();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSurface heights(c.fill);
        heights.at(c.set_row, c.set_column) = c.set_value;
        const auto lx = static_cast<int16_t>(c.column + 1);
        const auto ly = static_cast<int16_t>(c.row);
        TestSurface target(0);
        render_plain(heights, map, lx, static_cast<int16_t>(ly + c.ny), target);
        EXPECT_EQ(target.at(c.row, c.column), c.nx);
        render_plain(heights, map, static_cast<int16_t>(lx + c.nx), ly, target);
        EXPECT_EQ(target.at(c.row, c.column), c.ny);
    }
}

TEST(RenderWithLightMap, FullStepLooksUp255ColumnsFurtherThanAStepOf254) {
    // Left 0, right 255 gives nx = 255; left 1, right 255 gives nx = 0. The level rows above and
    // below give ny = 127, so with ly = 100 + 127 the pixel looks up Y = 0 and shows
    // X = nx + 160 + 1 - lx on the axis map: with lx = 161 + 255 - 200 the full step shows 200,
    // and the smaller step falls 255 columns short, out of the map.
    const auto map = axis_map();
    constexpr int16_t kLevelRow = 100 + 127;
    for (const uint8_t left : {uint8_t{0}, uint8_t{1}}) {
        TestSurface heights(0);
        heights.at(100, 159) = left;
        heights.at(100, 161) = 255;
        TestSurface target(0xAA);
        render_plain(heights, map, 216, kLevelRow, target);
        EXPECT_EQ(target.at(100, 160), left == 0 ? 200 : 0) << "left " << int{left};
        render_plain(heights, map, static_cast<int16_t>(216 - 255), kLevelRow, target);
        EXPECT_EQ(target.at(100, 160), left == 0 ? 0 : 200) << "left " << int{left};
    }
}

TEST(RenderWithLightMap, WritesEveryByteOfTheTarget) {
    // The light map never holds 255, so a byte left unwritten shows up as a difference between
    // a target filled with 0 and one filled with 255 beforehand.
    TestSurface heights;
    fill_random(heights, 12);
    const auto light_map = real_light_map();
    for (const auto& [lx, ly] : {std::pair<int16_t, int16_t>{262, 136}, {57, 48}, {160, 151}}) {
        TestSurface from_zero(0);
        TestSurface from_full(255);
        render(heights, light_map, lx, ly, from_zero);
        render(heights, light_map, lx, ly, from_full);
        int differing = 0;
        for (std::size_t p = 0; p < kSurfaceBytes; ++p)
            differing += from_zero.data()[p] != from_full.data()[p];
        EXPECT_EQ(differing, 0) << lx << "," << ly;
        EXPECT_EQ(from_zero.data()[-1], 0);
        EXPECT_EQ(from_full.data()[kSurfaceBytes], 0);
    }
}

}  // namespace
}  // namespace relief::testing

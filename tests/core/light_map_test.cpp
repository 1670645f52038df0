// The light spot: every cell against its closed form, the cells and counts that pin the curve
// down, and a block that held other data before.

#include "core/light_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace relief {
namespace {

std::vector<uint8_t> built_map(uint8_t previous_contents = 0) {
    std::vector<uint8_t> map(kLightMapBytes, previous_contents);
    build_light_map(LightMap{map.data()});
    return map;
}

uint8_t cell(const std::vector<uint8_t>& map, int x, int y) {
    return map[static_cast<std::size_t>((x << 8) | y)];
}

// trunc((1 - s)^3 * 255) for s <= 1, else 0, s the squared distance from (127.5, 127.5) over
// 127.5^2: the table the quadrant-and-mirror procedure must reproduce.
int closed_form(int x, int y) {
    const double dx = x - 127.5;
    const double dy = y - 127.5;
    const double s = (dx * dx + dy * dy) / (127.5 * 127.5);
    if (s > 1)
        return 0;
    return static_cast<int>((1 - s) * (1 - s) * (1 - s) * 255);
}

TEST(LightMap, EveryCellMatchesTheClosedFormAndItsSymmetries) {
    const auto map = built_map();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            ASSERT_EQ(cell(map, x, y), closed_form(x, y)) << x << "," << y;
            ASSERT_EQ(cell(map, x, y), cell(map, 255 - x, y)) << x << "," << y;
            ASSERT_EQ(cell(map, x, y), cell(map, x, 255 - y)) << x << "," << y;
            ASSERT_EQ(cell(map, x, y), cell(map, y, x)) << x << "," << y;
        }
    }
}

TEST(LightMap, ListedCells) {
    struct Cell {
        int x, y, value;
    };
    std::vector<Cell> cells;
    // Along y = 127; the same values lie along y = 128 and, swapped, along x = 127 and 128.
    const std::array<std::array<int, 2>, 24> axis{
        {{0, 0},     {10, 0},    {11, 1},    {16, 3},    {20, 6},    {24, 10},
         {32, 21},   {40, 37},   {48, 58},   {56, 82},   {64, 108},  {72, 135},
         {80, 162},  {88, 188},  {96, 211},  {104, 229}, {110, 240}, {112, 243},
         {116, 248}, {120, 252}, {121, 253}, {122, 253}, {123, 254}, {127, 254}}};
    for (const auto& [x, value] : axis) {
        for (int line : {127, 128}) {
            cells.push_back({x, line, value});
            cells.push_back({line, x, value});
        }
    }
    // The mirrored half of the same line.
    for (const Cell& c : std::initializer_list<Cell>{{128, 127, 254},
                                                     {134, 127, 253},
                                                     {135, 127, 252},
                                                     {191, 127, 108},
                                                     {244, 127, 1},
                                                     {245, 127, 0},
                                                     {255, 127, 0}})
        cells.push_back(c);
    // The diagonal x = y, its mirrored end, and two cells off the axes.
    const std::array<std::array<int, 2>, 21> diagonal{
        {{44, 0},    {45, 1},    {48, 2},    {56, 13},   {64, 32},   {72, 61},   {80, 96},
         {88, 134},  {96, 172},  {100, 190}, {104, 206}, {112, 233}, {120, 249}, {124, 253},
         {125, 254}, {126, 254}, {127, 254}, {155, 190}, {191, 32},  {210, 1},   {211, 0}}};
    for (const auto& [d, value] : diagonal)
        cells.push_back({d, d, value});
    cells.push_back({64, 191, 32});
    cells.push_back({191, 64, 32});

    const auto map = built_map();
    for (const Cell& c : cells)
        EXPECT_EQ(cell(map, c.x, c.y), c.value) << "cell (" << c.x << ", " << c.y << ")";
}

TEST(LightMap, PeakRimAndTotals) {
    const auto map = built_map();
    int peak_cells = 0;
    int nonzero_cells = 0;
    std::array<int, 256> occurrences{};
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const uint8_t v = cell(map, x, y);
            ++occurrences[v];
            nonzero_cells += v != 0;
            if (v == 254) {
                ++peak_cells;
                EXPECT_TRUE(x >= 123 && x <= 132 && y >= 123 && y <= 132) << x << "," << y;
            }
            if (x == 0 || x == 255 || y == 0 || y == 255) {
                EXPECT_EQ(v, 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(peak_cells, 68);
    EXPECT_EQ(nonzero_cells, 43036);
    EXPECT_EQ(std::accumulate(map.begin(), map.end(), 0L), 3232500L);
    EXPECT_EQ(occurrences[255], 0);
    for (int v = 0; v < 255; ++v)
        EXPECT_GT(occurrences[v], 0) << v;
}

TEST(LightMap, OverwritesWhateverTheBlockHeld) {
    EXPECT_EQ(built_map(0xEE), built_map(0));
}

// The fold the fast renderers read through: every cell of the built map is its folded cell of
// the quadrant, and every coordinate outside the map folds onto the quadrant's border, all 0.
// With both, a lookup (X, Y) through the quadrant gives the map's cell wherever the renderers
// show one, and 0 wherever either coordinate is out of range, for every 16-bit X and Y.
TEST(LightMap, FoldedQuadrantHoldsEveryCellAndZerosForEveryCoordinateOffTheMap) {
    const auto map = built_map();
    LightQuadrantCells quadrant;
    quadrant.bytes.fill(0xEE);
    fold_light_map(ConstLightMap{map.data()}, quadrant.view());
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const int offset =
                light_quadrant_offset(fold_light_coordinate(x), fold_light_coordinate(y));
            ASSERT_EQ(quadrant.bytes[static_cast<std::size_t>(offset)], cell(map, x, y))
                << x << "," << y;
        }
    }
    constexpr int kBorder = kLightQuadrantSide - 1;
    for (int c = INT16_MIN; c <= INT16_MAX; ++c) {
        if (c < 0 || c > 255) {
            ASSERT_EQ(fold_light_coordinate(c), kBorder) << c;
        }
    }
    for (int f = 0; f < kLightQuadrantSide; ++f) {
        EXPECT_EQ(quadrant.bytes[static_cast<std::size_t>(light_quadrant_offset(kBorder, f))], 0);
        EXPECT_EQ(quadrant.bytes[static_cast<std::size_t>(light_quadrant_offset(f, kBorder))], 0);
    }
    // Both halves of each axis fold onto the same quadrant coordinate, mirrored.
    const std::array<std::array<int, 2>, 6> folds{
        {{0, 127}, {127, 0}, {128, 0}, {255, 127}, {100, 27}, {155, 27}}};
    for (const auto& [c, f] : folds)
        EXPECT_EQ(fold_light_coordinate(c), f) << c;
}

}  // namespace
}  // namespace relief

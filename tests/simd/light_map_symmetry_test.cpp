// The fast light-map renderers fetch cell (x, y) at (y << 8) | x, which holds the same byte only
// because the map the programs build is symmetric.

#include <gtest/gtest.h>

#include <vector>

#include "core/light_map.h"

namespace relief::testing {
namespace {

TEST(LightMapForFastPaths, BuiltMapIsSymmetricAboutItsDiagonal) {
    // Filled with 0xFF first, which no cell holds, so that a cell left unwritten would show.
    std::vector<uint8_t> map(kLightMapBytes, 0xFF);
    build_light_map(LightMap{map.data()});
    int asymmetric = 0;
    int off_diagonal_lit = 0;
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const uint8_t cell = map[(x << 8) | y];
            const uint8_t mirror = map[(y << 8) | x];
            asymmetric += cell != mirror;
            off_diagonal_lit += x != y && cell != 0;
            ASSERT_NE(cell, 0xFF) << x << ", " << y;
        }
    }
    EXPECT_EQ(asymmetric, 0);
    // A map of zeros off the diagonal would pass trivially.
    EXPECT_GT(off_diagonal_lit, 30000);
}

}  // namespace
}  // namespace relief::testing

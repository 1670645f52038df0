// ReliefThree's normal maps: slope bytes per pixel, neighbours by linear offset across halves.

#include "relief_three/normal_map.h"

#include <gtest/gtest.h>

#include "core/surface.h"
#include "core/surfaces.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

// A relief and the two halves built from it, each in a block with zero margins.
struct BuiltNormalMap {
    TestSurface bump{0};
    TestSurface upper{0};
    TestSurface lower{0};

    void build() {
        build_normal_map(ConstBumpMap{bump.data()}, 0, NormalMapHalf{upper.data()});
        build_normal_map(ConstBumpMap{bump.data()}, kLowerHalfFirstPixel,
                         NormalMapHalf{lower.data()});
    }
    NormalMap view() const {
        return {ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};
    }
    // The entry of a pixel, wherever its half is.
    const uint8_t* entry(int row, int column) const {
        const int p = surface_offset(row, column);
        return p < kLowerHalfFirstPixel ? upper.data() + 2 * p
                                        : lower.data() + 2 * (p - kLowerHalfFirstPixel);
    }
    uint8_t nx(int row, int column) const { return entry(row, column)[0]; }
    uint8_t ny(int row, int column) const { return entry(row, column)[1]; }
};

TEST(NormalMap, FlatReliefIsLevelEverywhereInsideTheSurface) {
    BuiltNormalMap map;
    map.bump.fill(200);
    map.build();
    // Rows 0 and 199 reach past the surface for a neighbour; every other entry is level.
    for (int row = 1; row < kSurfaceHeight - 1; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            ASSERT_EQ(map.nx(row, column), 127) << row << "," << column;
            ASSERT_EQ(map.ny(row, column), 127) << row << "," << column;
        }
    }
    // Each half is exactly 64000 bytes: the zero margin after it is untouched.
    EXPECT_EQ(map.upper.data()[kSurfaceBytes], 0);
    EXPECT_EQ(map.lower.data()[kSurfaceBytes], 0);
}

TEST(NormalMap, SingleSpikeTiltsOnlyItsFourNeighbours) {
    BuiltNormalMap map;
    map.bump.at(50, 100) = 255;
    map.build();
    int tilted = 0;
    for (int row = 1; row < kSurfaceHeight - 1; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            uint8_t nx = 127;
            uint8_t ny = 127;
            if (row == 50 && column == 99)
                nx = 255;  // the spike is its right neighbour: a rise of 255
            if (row == 50 && column == 101)
                nx = 254;  // the spike is its left neighbour: a fall of 255
            if (row == 49 && column == 100)
                ny = 255;
            if (row == 51 && column == 100)
                ny = 254;
            tilted += nx != 127 || ny != 127;
            ASSERT_EQ(map.nx(row, column), nx) << row << "," << column;
            ASSERT_EQ(map.ny(row, column), ny) << row << "," << column;
        }
    }
    EXPECT_EQ(tilted, 4);
}

TEST(NormalMap, NeighboursFollowTheLinearOffset) {
    BuiltNormalMap map;
    // Column 0's left neighbour is the last pixel of the row above.
    map.bump.at(9, 319) = 200;
    map.bump.at(10, 1) = 0;
    // Around the seam between the halves, heights that differ from each other.
    map.bump.at(99, 0) = 10;
    map.bump.at(101, 0) = 30;
    map.bump.at(99, 318) = 3;
    map.bump.at(100, 0) = 90;
    map.bump.at(100, 319) = 50;
    map.build();

    EXPECT_EQ(map.nx(10, 0), 227);
    // Row 100, column 0 is the first entry of the lower half; its upper neighbour is row 99.
    EXPECT_EQ(map.lower.data()[1], 117);  // slope_byte(10, 30)
    // Row 99, column 319 is the last entry of the upper half; its right neighbour is row 100,
    // column 0, and its lower one row 100, column 319.
    EXPECT_EQ(map.upper.data()[63998], 83);   // slope_byte(3, 90)
    EXPECT_EQ(map.upper.data()[63999], 102);  // slope_byte(0, 50)
    EXPECT_EQ(map.ny(99, 0), 82);             // slope_byte(0, 90)
}

// The renderer reads a row's entries through NormalMap::row, which must find the half that
// holds the row and the row within it.
TEST(NormalMap, EachRowIsFoundInItsHalf) {
    BuiltNormalMap map;
    const NormalMap view = map.view();
    for (const int row : {0, 1, 4, 99, 100, 101, 195, 199})
        EXPECT_EQ(view.row(row), map.entry(row, 0)) << "row " << row;
}

}  // namespace
}  // namespace relief::testing

// Part two's height field: where the blobs go, the blob's shape, the smoothing with decay and
// the copy back.

#include "relief_two/height_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_two/smooth_heights.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Points = std::array<BlobPoint, kBlobsPerFrame>;

// Counts the surface alone, without the margins. Comparing the total with the expected number of
// nonzero bytes rules out strays anywhere on it.
int count_nonzero(const TestSurface& surface) {
    return static_cast<int>(std::count_if(surface.data(), surface.data() + kSurfaceBytes,
                                          [](uint8_t v) { return v != 0; }));
}

bool margins_are_zero(const TestSurface& surface) {
    // Reads kBlockMargin bytes on either side of the surface, so TestSurface must own that much
    // storage there.
    const uint8_t* first = surface.data();
    return std::all_of(first - kBlockMargin, first, [](uint8_t v) { return v == 0; }) &&
           std::all_of(first + kSurfaceBytes, first + kSurfaceBytes + kBlockMargin,
                       [](uint8_t v) { return v == 0; });
}

// The first blob mirrors the light's column, 320 - 262 = 58, and keeps its row; the second keeps
// the column and mirrors the row, 200 - 136 = 64. The other four take their columns from the
// light's row: 260 - 136 = 124 or 136 + 60 = 196. The arrays are compared element by element, so
// the order of the blobs counts too.
TEST(BlobPositions, ListedLights) {
    EXPECT_EQ(blob_positions({262, 136}),
              (Points{{{58, 136}, {262, 64}, {124, 163}, {196, 36}, {196, 163}, {124, 36}}}));
    EXPECT_EQ(blob_positions({57, 62}),
              (Points{{{263, 62}, {57, 138}, {198, 35}, {122, 164}, {122, 35}, {198, 164}}}));
}

TEST(BlobPositions, EveryLightOfPathBKeepsItsBlobsInTheirRanges) {
    struct Range {
        int first_column, last_column, first_row, last_row;
    };
    // The ranges follow from the light's limits: columns 57..262 mirror to 320 - 262 = 58 up to
    // 320 - 57 = 263 for the first blob, rows 48..151 to 200 - 151 = 49 up to 152 for the second.
    const std::array<Range, kBlobsPerFrame> ranges{{{58, 263, 48, 151},
                                                    {57, 262, 49, 152},
                                                    {109, 212, 35, 163},
                                                    {108, 211, 36, 164},
                                                    {108, 211, 35, 163},
                                                    {109, 212, 36, 164}}};
    std::array<Range, kBlobsPerFrame> seen;
    // Start values that the first light replaces in every field. The exact comparison below then
    // catches a range that is too narrow as well as one that is too wide.
    seen.fill({1000, -1000, 1000, -1000});
    for (int16_t x = 57; x <= 262; ++x) {
        for (int16_t y = 48; y <= 151; ++y) {
            const Points points = blob_positions({x, y});
            for (std::size_t i = 0; i < kBlobsPerFrame; ++i) {
                seen[i].first_column = std::min<int>(seen[i].first_column, points[i].column);
                seen[i].last_column = std::max<int>(seen[i].last_column, points[i].column);
                seen[i].first_row = std::min<int>(seen[i].first_row, points[i].row);
                seen[i].last_row = std::max<int>(seen[i].last_row, points[i].row);
            }
        }
    }
    for (std::size_t i = 0; i < kBlobsPerFrame; ++i) {
        SCOPED_TRACE(::testing::Message() << "blob " << i + 1);
        EXPECT_EQ(seen[i].first_column, ranges[i].first_column);
        EXPECT_EQ(seen[i].last_column, ranges[i].last_column);
        EXPECT_EQ(seen[i].first_row, ranges[i].first_row);
        EXPECT_EQ(seen[i].last_row, ranges[i].last_row);
    }
}

TEST(StampBlob, OverwritesTheTwentySixBytesOfItsShape) {
    // On ground of 200 a stamp of 7 must replace, not add or take the maximum.
    TestSurface surface(200);
    // The point passed, column first, is the top left corner of a box 6 wide and 5 high. That
    // corner itself stays unwritten: row 40 gets columns 101..104, rows 41..43 get columns
    // 100..105.
    stamp_blob(BumpMap{surface.data()}, 100, 40, 7);
    const std::array<std::string, 7> picture{"........", "..####..", ".######.", ".######.",
                                             ".######.", "..####..", "........"};
    for (int i = 0; i < 7; ++i) {
        std::string row;
        for (int j = 0; j < 8; ++j)
            row += surface.at(40 - 1 + i, 100 - 1 + j) == 7 ? '#' : '.';
        EXPECT_EQ(row, picture[i]) << "row " << 40 - 1 + i;
    }
    // 4 + 6 + 6 + 6 + 4 = 26. Counting over the whole surface shows that no byte outside the
    // window above changed.
    EXPECT_EQ(std::count(surface.data(), surface.data() + kSurfaceBytes, 7), 26);
    EXPECT_EQ(std::count(surface.data(), surface.data() + kSurfaceBytes, 200), 64000 - 26);
}

// Each result is the sum of the four neighbours divided by 4, rounded down, less 1 and not below
// 0; the byte's own height plays no part. One neighbour of 255 gives 63 - 1 = 62, two give 126,
// three 190 and four 254. At row r, column k the stamp left a 0, but the neighbours to the right
// and below are set, hence 126.
TEST(SmoothHeights, SingleBlobAfterOneStep) {
    constexpr int k = 150;
    constexpr int r = 90;
    // Rows r - 1 .. r + 5, columns k - 1 .. k + 6.
    const int expected[7][8] = {
        {0, 0, 62, 62, 62, 62, 0, 0},           {0, 126, 126, 190, 190, 126, 126, 0},
        {62, 126, 254, 254, 254, 254, 126, 62}, {62, 190, 254, 254, 254, 254, 190, 62},
        {62, 126, 254, 254, 254, 254, 126, 62}, {0, 126, 126, 190, 190, 126, 126, 0},
        {0, 0, 62, 62, 62, 62, 0, 0},
    };
    TestSurface source(0);
    stamp_blob(BumpMap{source.data()}, k, r, 255);
    TestSurface destination(0xEE);
    smooth_heights(ConstBumpMap{source.data()}, FrameBuffer{destination.data()});
    int expected_nonzero = 0;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(destination.at(r - 1 + i, k - 1 + j), expected[i][j])
                << "row " << r - 1 + i << ", column " << k - 1 + j;
            expected_nonzero += expected[i][j] != 0;
        }
    }
    // An unwritten byte would still hold 0xEE and raise this count, so it also shows that the
    // whole destination was written.
    EXPECT_EQ(count_nonzero(destination), expected_nonzero);
}

TEST(SmoothHeights, LoneHeightLeavesItsFourNeighbours) {
    struct Case {
        const char* what;
        uint8_t height;
        int row, column;
        uint8_t neighbour;  // what each of the four neighbours becomes
    };
    // 8 is the smallest lone height to leave a trace: 8 / 4 - 1 = 1, while 7 / 4 rounds down to 1
    // and the decay takes that to 0.
    const Case cases[] = {
        {"a lone 255 leaves four 62s", 255, 100, 160, 62},
        {"a lone 8 leaves four 1s", 8, 100, 160, 1},
        {"a lone 7 vanishes", 7, 100, 160, 0},
        {"column 0 spreads into column 319 of the row above", 255, 50, 0, 62},
        {"column 319 spreads into column 0 of the row below", 255, 50, 319, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSurface source(0);
        source.at(c.row, c.column) = c.height;
        TestSurface destination(0xEE);
        smooth_heights(ConstBumpMap{source.data()}, FrameBuffer{destination.data()});
        // Neighbours are found by byte offset, so rows run on into each other: for row 50, column
        // 0, p is 16000 and p - 1 is row 49, column 319.
        const int p = surface_offset(c.row, c.column);
        const uint8_t* d = destination.data();
        EXPECT_EQ(d[p], 0);
        EXPECT_EQ(d[p - 1], c.neighbour);
        EXPECT_EQ(d[p + 1], c.neighbour);
        EXPECT_EQ(d[p - kSurfaceWidth], c.neighbour);
        EXPECT_EQ(d[p + kSurfaceWidth], c.neighbour);
        EXPECT_EQ(count_nonzero(destination), c.neighbour != 0 ? 4 : 0);
    }
}

TEST(SmoothHeights, LevelGroundSinksByOneAndFasterAtTheTopAndBottom) {
    struct Case {
        uint8_t height;
        uint8_t inside;
        uint8_t top_and_bottom_rows;   // three neighbours and a 0 from beyond the surface
        uint8_t first_and_last_bytes;  // two neighbours and two 0s
    };
    // For 100, four neighbours give 400 / 4 - 1 = 99, three give 74 and two 49. Ground of 0 stays
    // at 0 instead of wrapping to 255.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 0, 0, 0},
        {100, 99, 74, 49},
        {255, 254, 190, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level ground of " << int{c.height});
        TestSurface source(c.height);
        TestSurface destination(0xEE);
        smooth_heights(ConstBumpMap{source.data()}, FrameBuffer{destination.data()});
        // ASSERT ends the test at the first wrong byte, where EXPECT could print a message for
        // each of 63,360.
        for (int row = 1; row < kSurfaceHeight - 1; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column)
                ASSERT_EQ(destination.at(row, column), c.inside) << row << "," << column;
        }
        for (int column = 1; column < kSurfaceWidth - 1; ++column) {
            ASSERT_EQ(destination.at(0, column), c.top_and_bottom_rows) << column;
            ASSERT_EQ(destination.at(199, column), c.top_and_bottom_rows) << column;
        }
        // Column 319 of row 0 has the first byte of row 1 on its right, a real height.
        EXPECT_EQ(destination.at(0, 319), c.top_and_bottom_rows);
        EXPECT_EQ(destination.at(199, 0), c.top_and_bottom_rows);
        EXPECT_EQ(destination.at(0, 0), c.first_and_last_bytes);
        EXPECT_EQ(destination.at(199, 319), c.first_and_last_bytes);
        // The source is only read, and nothing is written beyond the destination's surface.
        EXPECT_TRUE(std::all_of(source.data(), source.data() + kSurfaceBytes,
                                [&](uint8_t v) { return v == c.height; }));
        EXPECT_TRUE(margins_are_zero(source));
        EXPECT_TRUE(margins_are_zero(destination));
    }
}

TEST(CopySurface, CopiesAllOfTheSurfaceAndNothingBeyond) {
    TestSurface source;
    fill_random(source, 5);
    TestSurface destination(0xEE);
    // The same direction as in a part-two frame, where the smoothed heights go back to the bump
    // map for the next stamp.
    copy_surface(ConstFrameBuffer{source.data()}, BumpMap{destination.data()});
    EXPECT_TRUE(std::equal(source.data(), source.data() + kSurfaceBytes, destination.data()));
    EXPECT_TRUE(margins_are_zero(destination));
}

}  // namespace
}  // namespace relief::testing

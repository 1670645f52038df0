/*
 * Renders small hand-made reliefs under a fixed light and checks single pixels against values
 * worked out by hand. With dx = right - left and dy = below - above, the light's offsets are ex =
 * column + 2 - lx and ey = row + 1 - ly. The expected values fit (128 - |dx - ex|) * (128 - |dy -
 * ey|) / 64, capped at 255, and 0 once either distance reaches 128. A pixel is therefore brightest
 * where its slopes equal its offsets from the light.
 */
#include "relief_one/render_analytic.h"

#include <gtest/gtest.h>

#include "core/surface.h"
#include "core/surfaces.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

struct Pixel {
    int row, column, value;
};

void expect_pixels(const TestSurface& frame, std::initializer_list<Pixel> pixels) {
    for (const Pixel& p : pixels) {
        EXPECT_EQ(frame.at(p.row, p.column), p.value) << "row " << p.row << " column " << p.column;
    }
}

TEST(RenderAnalytic, FlatReliefLitFromTheMiddle) {
    TestSurface bump(90);
    TestSurface frame(0);
    render_analytic(BumpMap{bump.data()}, {160, 100}, FrameBuffer{frame.data()});
    // Level ground has dx = dy = 0, so only the offsets count: 64 * 128 / 64 = 128 at (99, 222),
    // 64 * 64 / 64 = 64 at (163, 222). Column 31 is 127 away and still gets 2; column 30, at 128,
    // gets 0.
    expect_pixels(frame, {{99, 158, 255},
                          {99, 157, 254},
                          {99, 159, 254},
                          {98, 158, 254},
                          {100, 158, 254},
                          {99, 160, 252},
                          {99, 222, 128},
                          {35, 158, 128},
                          {163, 222, 64},
                          {99, 31, 2},
                          {99, 30, 0},
                          {99, 285, 2},
                          {99, 286, 0},
                          {5, 158, 68},
                          {194, 158, 66}});
}

TEST(RenderAnalytic, LeavesColumns318And319Alone) {
    TestSurface bump(17);
    // The marker 0xCD is 205, more than column 318 could get if it were rendered: ex = 32 there
    // allows at most 96 * 2 = 192.
    TestSurface frame(0xCD);
    render_analytic(BumpMap{bump.data()}, {288, 101}, FrameBuffer{frame.data()});
    expect_pixels(frame, {{100, 286, 255}, {100, 317, 194}});
    for (int row = 0; row < kSurfaceHeight; ++row) {
        ASSERT_EQ(frame.at(row, 318), 0xCD) << row;
        ASSERT_EQ(frame.at(row, 319), 0xCD) << row;
        ASSERT_NE(frame.at(row, 0), 0xCD) << row;
    }
}

TEST(RenderAnalytic, SlopesMoveTheBrightestPixel) {
    TestSurface frame;
    TestSurface ramp;  // height = column / 2: dx = 1 in columns 1..317
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            ramp.at(row, column) = static_cast<uint8_t>(column / 2);
        }
    }
    render_analytic(BumpMap{ramp.data()}, {160, 100}, FrameBuffer{frame.data()});
    // The brightest pixel moves to ex = dx = 1, which is column 159.
    expect_pixels(frame, {{99, 159, 255}, {99, 158, 254}});

    TestSurface rows;  // height = row: dy = 2 in rows 1..198
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            rows.at(row, column) = static_cast<uint8_t>(row);
        }
    }
    render_analytic(BumpMap{rows.data()}, {160, 100}, FrameBuffer{frame.data()});
    expect_pixels(frame, {{101, 158, 255}, {100, 158, 254}, {102, 158, 254}});
}

// Heights are unsigned: 5 - 250 is -245, not 11.
TEST(RenderAnalytic, DifferencesOfUnsignedHeights) {
    TestSurface bump(0);
    bump.at(100, 199) = 250;
    bump.at(100, 201) = 5;
    TestSurface frame;
    render_analytic(BumpMap{bump.data()}, {160, 100}, FrameBuffer{frame.data()});
    // Here ex = 42 and ey = 1, so dx = -245 is 287 away and dark; a dx of 11 would give 97 * 127 /
    // 64 = 192.
    EXPECT_EQ(frame.at(100, 200), 0);
}

TEST(RenderAnalytic, CapAt255OnlyWhereBothAxesMatch) {
    // dx = ex and dy = ey at row 50, column 40 with the light at (30, 45): ex = 12, ey = 6.
    TestSurface bump(100);
    bump.at(50, 41) = 112;
    bump.at(51, 40) = 106;
    TestSurface frame;
    render_analytic(BumpMap{bump.data()}, {30, 45}, FrameBuffer{frame.data()});
    // A full match gives 128 * 128 / 64 = 256, one more than a byte holds, hence the cap.
    EXPECT_EQ(frame.at(50, 40), 255);
    bump.at(51, 40) = 105;  // dy one off
    render_analytic(BumpMap{bump.data()}, {30, 45}, FrameBuffer{frame.data()});
    EXPECT_EQ(frame.at(50, 40), 254);
}

// Column 0's left neighbour is column 319 of the row above.
TEST(RenderAnalytic, LeftNeighbourOfColumnZeroIsTheEndOfTheRowAbove) {
    TestSurface bump(0);
    bump.at(59, 319) = 100;  // dx at (60, 0) = 0 - 100
    TestSurface frame;
    // ex at column 0 is 2 - lx; lx = 102 makes ex = -100 = dx; ey = 0 with ly = 61.
    render_analytic(BumpMap{bump.data()}, {102, 61}, FrameBuffer{frame.data()});
    // A left neighbour of height 0 would leave dx = 0 and give 28 * 128 / 64 = 56.
    EXPECT_EQ(frame.at(60, 0), 255);
}

}  // namespace
}  // namespace relief::testing

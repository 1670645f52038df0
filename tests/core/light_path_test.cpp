/*
 * Steps a light along its two path variants and checks where it stands in each frame. One helper
 * builds fresh tables, starts a path and records the positions, and the path tests look them up by
 * frame index. Each variant gets a list of fixed positions and a sweep for its range and repeat.
 * The last test leaves the path aside and holds path_b_x and path_b_y against long double
 * arithmetic.
 */
#include "core/light_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace relief {
namespace {

// next_light_pos moves the path on, so a frame is reached only by stepping through those before
// it; frames[f] is the result of call f + 1.
std::vector<LightPos> first_frames(LightPathVariant variant, int count) {
    TrigTables tables;
    build_trig_tables(tables);
    LightPath path = LightPath::start(variant);
    std::vector<LightPos> frames;
    for (int f = 0; f < count; ++f)
        frames.push_back(next_light_pos(path, tables));
    return frames;
}

struct FramePos {
    int frame;
    int x;
    int y;
};

TEST(LightPathA, ListedFrames) {
    const auto frames = first_frames(LightPathVariant::A, 300);
    // x swings 128 to either side of 160: 288 at frame 0, 32 at frame 64, and 288 again at frame
    // 128, where the path starts over.
    for (const FramePos c : {FramePos{0, 288, 101},
                             {1, 287, 104},
                             {2, 287, 107},
                             {3, 286, 110},
                             {4, 285, 114},
                             {5, 284, 117},
                             {64, 32, 98},
                             {128, 288, 101}}) {
        EXPECT_EQ(frames[c.frame].x, c.x) << "frame " << c.frame;
        EXPECT_EQ(frames[c.frame].y, c.y) << "frame " << c.frame;
    }
}

TEST(LightPathA, RangeAndExtremes) {
    const auto frames = first_frames(LightPathVariant::A, 256);
    // The starting values lie well outside the expected range, so the first frame replaces all
    // four.
    int min_x = 999, max_x = -999, min_y = 999, max_y = -999;
    for (int f = 0; f < 256; ++f) {
        min_x = std::min<int>(min_x, frames[f].x);
        max_x = std::max<int>(max_x, frames[f].x);
        min_y = std::min<int>(min_y, frames[f].y);
        max_y = std::max<int>(max_y, frames[f].y);
        // Below frame 128 this compares a frame with itself; frames 128 to 255 are what test the
        // period.
        EXPECT_EQ(frames[f].x, frames[f % 128].x);
        EXPECT_EQ(frames[f].y, frames[f % 128].y);
        // Whole-number positions make the extremes last: y stays at 36 for six frames and at 163
        // for eight. Comparing truth values also catches an extreme that turns up outside its
        // span.
        const bool at_bottom = f % 128 >= 93 && f % 128 <= 98;
        const bool at_top = f % 128 >= 28 && f % 128 <= 35;
        EXPECT_EQ(frames[f].y == 36, at_bottom) << f;
        EXPECT_EQ(frames[f].y == 163, at_top) << f;
    }
    EXPECT_EQ(min_x, 32);
    EXPECT_EQ(max_x, 288);
    EXPECT_EQ(min_y, 36);
    EXPECT_EQ(max_y, 163);
}

TEST(LightPathB, ListedFrames) {
    const auto frames = first_frames(LightPathVariant::B, 300);
    for (const FramePos c : {FramePos{0, 262, 136},
                             {1, 261, 137},
                             {2, 261, 137},
                             {3, 260, 138},
                             {4, 259, 139},
                             {5, 257, 140}}) {
        EXPECT_EQ(frames[c.frame].x, c.x) << "frame " << c.frame;
        EXPECT_EQ(frames[c.frame].y, c.y) << "frame " << c.frame;
    }
    // Exact arithmetic would give -25 * 0.4 + 160 = 150. The binary value of 0.4 is slightly too
    // large, so in extended precision the sum falls just short of 150 and truncates to 149.
    EXPECT_EQ(frames[33].x, 149);  // Cx = -25
    EXPECT_EQ(frames[100].y, 94);  // Sy = -25
    EXPECT_EQ(frames[157].y, 48);  // Sy = -255
    EXPECT_EQ(frames[62].x, 57);   // Cx = -255
    EXPECT_EQ(frames[63].x, 57);   // Cx = -256
    EXPECT_EQ(frames[64].x, 57);
}

TEST(LightPathB, RangeAndPeriods) {
    const auto frames = first_frames(LightPathVariant::B, 512);
    int min_x = 999, max_x = -999, min_y = 999, max_y = -999;
    for (int f = 0; f < 512; ++f) {
        min_x = std::min<int>(min_x, frames[f].x);
        max_x = std::max<int>(max_x, frames[f].x);
        min_y = std::min<int>(min_y, frames[f].y);
        max_y = std::max<int>(max_y, frames[f].y);
        // x repeats every 128 frames and y every 256, so 512 frames hold four periods of x and two
        // of y.
        EXPECT_EQ(frames[f].x, frames[f % 128].x);
        EXPECT_EQ(frames[f].y, frames[f % 256].y);
    }
    EXPECT_EQ(min_x, 57);
    EXPECT_EQ(max_x, 262);
    EXPECT_EQ(min_y, 48);
    EXPECT_EQ(max_y, 151);
}

// The integer rule against the extended-precision evaluation it stands for, over every value a
// table can hold; plain doubles would differ at the negative multiples of 5.
TEST(LightPathB, IntegerRuleEqualsExtendedPrecision) {
    // With a long double no wider than double, the reference would round as plain doubles do, so
    // the build stops instead.
    static_assert(sizeof(long double) > sizeof(double), "needs 80-bit long double");
    int doubles_differ = 0;
    for (int v = -256; v <= 256; ++v) {
        const auto value = static_cast<int16_t>(v);
        const long double x = static_cast<long double>(v) * 0.4 + 160;
        const long double y = static_cast<long double>(v) * 0.2 + 100;
        EXPECT_EQ(path_b_x(value), static_cast<int16_t>(std::trunc(x))) << v;
        EXPECT_EQ(path_b_y(value), static_cast<int16_t>(std::trunc(y))) << v;
        // At v = -25 the double sum rounds to exactly 95 while path_b_y gives 94, so the count
        // goes up.
        doubles_differ += static_cast<int16_t>(std::trunc(v * 0.2 + 100.0)) != path_b_y(value);
    }
    // At least one value must tell the two precisions apart, or the comparison above would pass
    // for plain doubles too.
    EXPECT_GT(doubles_differ, 0);
    EXPECT_EQ(path_b_x(-25), 149);
    EXPECT_EQ(path_b_y(-255), 48);
}

}  // namespace
}  // namespace relief

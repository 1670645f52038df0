// Where the window puts the picture, how large it opens, for windows and desktops of many
// shapes, how the text screen shrinks and which rows are sent; all arithmetic, no display.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/window/area_shrinker.h"
#include "hosts/window/first_window_size.h"
#include "hosts/window/update_rects.h"
#include "hosts/window/viewport.h"

namespace relief {
namespace {

struct ViewCase {
    int window_w;
    int window_h;
    Aspect aspect;
    ViewRect view;
    IntegerStep step;
};

TEST(WindowViewport, LetterboxesToTheShapeAndStepsByWholeMultiples) {
    const ViewCase cases[] = {
        // The first window at 4:3 is filled exactly; each mode pixel 3 wide and 3.6 tall.
        {960, 720, Aspect::FourByThree, {0, 0, 960, 720}, {3, 3}},
        // Too wide: bars left and right.
        {1280, 720, Aspect::FourByThree, {160, 0, 960, 720}, {3, 3}},
        // Too tall: bars above and below.
        {1000, 900, Aspect::FourByThree, {0, 75, 1000, 750}, {3, 3}},
        // A full HD screen: the steps differ per axis, the smooth step stays below 2.
        {1920, 1080, Aspect::FourByThree, {240, 0, 1440, 1080}, {4, 5}},
        // The limited side is rounded to the nearest pixel, and the bars split evenly.
        {1001, 1000, Aspect::FourByThree, {0, 124, 1001, 751}, {3, 3}},
        // Square pixels keep the mode's 16:10.
        {640, 400, Aspect::Square, {0, 0, 640, 400}, {2, 2}},
        {1000, 1000, Aspect::Square, {0, 187, 1000, 625}, {3, 3}},
        {1920, 1080, Aspect::Square, {96, 0, 1728, 1080}, {5, 5}},
        // Smaller than the mode: no enlargement at all, the smooth step shrinks.
        {100, 100, Aspect::FourByThree, {0, 12, 100, 75}, {1, 1}},
        // A sliver of a window still gets one pixel, never an empty or negative rectangle.
        {1, 1000, Aspect::FourByThree, {0, 499, 1, 1}, {1, 1}},
        // A minimised window has no room at all.
        {0, 0, Aspect::FourByThree, {0, 0, 0, 0}, {1, 1}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window_w << " x " << c.window_h
                                          << (c.aspect == Aspect::Square ? " square" : " 4:3"));
        const ViewRect view = letterbox(c.window_w, c.window_h, c.aspect);
        EXPECT_EQ(view, c.view) << view.x << "," << view.y << " " << view.w << " x " << view.h;
        const IntegerStep step = sharp_integer_step(view);
        EXPECT_EQ(step, c.step) << step.x << " x " << step.y;
    }
}

struct SizeCase {
    int usable_w;
    int usable_h;
    Aspect aspect;
    WindowSize size;
};

TEST(WindowFirstSize, IsTheLargestWholeMultipleThatFitsComfortably) {
    const SizeCase cases[] = {
        // Unknown desktop: three times the mode's width.
        {0, 0, Aspect::FourByThree, {960, 720}},
        {0, 0, Aspect::Square, {960, 600}},
        // 1280 x 960 would leave no room on a 1280 x 1024 desktop.
        {1280, 1024, Aspect::FourByThree, {960, 720}},
        {1920, 1040, Aspect::FourByThree, {960, 720}},
        {1920, 1040, Aspect::Square, {1280, 800}},
        {2560, 1400, Aspect::FourByThree, {1600, 1200}},
        {3840, 2160, Aspect::FourByThree, {2560, 1920}},
        // Desktops too small for the triple size get the largest multiple that fits.
        {1024, 740, Aspect::FourByThree, {640, 480}},
        {200, 100, Aspect::FourByThree, {320, 240}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.usable_w << " x " << c.usable_h);
        const WindowSize size = first_window_size(c.usable_w, c.usable_h, c.aspect);
        EXPECT_EQ(size, c.size) << size.w << " x " << size.h;
    }
}

// Shrunk by area, a flat picture keeps its colour and a line of one pixel, wherever it lies,
// keeps its ink (its brightness times its width), spread over the pixels it covers.
TEST(AreaShrinker, KeepsFlatColoursAndTheInkOfThinLines) {
    AreaShrinker shrinker;
    shrinker.lay_out(640, 400, 320, 240);
    std::vector<uint32_t> flat(640 * 400, 0xFF336699);
    std::vector<uint32_t> small(320 * 240);
    shrinker.shrink(flat.data(), small.data());
    for (const uint32_t pixel : small)
        ASSERT_EQ(pixel, 0xFF336699);

    // A column of white one pixel wide in a black 5 x 2 picture, shrunk to 3 x 1.
    shrinker.lay_out(5, 2, 3, 1);
    for (int line = 0; line < 5; ++line) {
        std::vector<uint32_t> picture(10, 0xFF000000);
        picture[static_cast<std::size_t>(line)] = picture[static_cast<std::size_t>(line) + 5] =
            0xFFFFFFFF;
        std::vector<uint32_t> out(3);
        shrinker.shrink(picture.data(), out.data());
        int ink = 0;
        for (const uint32_t pixel : out) {
            EXPECT_EQ(pixel >> 24, 0xFFu);
            EXPECT_EQ(pixel & 0xFF, pixel >> 8 & 0xFF);  // still grey
            ink += static_cast<int>(pixel & 0xFF);
        }
        // 255 over one of five columns is 255 * 3 / 5 over three, give or take the rounding.
        EXPECT_NEAR(ink, 153, 2) << "line at " << line;
    }
}

// Whole rows of the window, below the bar above the picture; bands close together as one.
TEST(WindowUpdateRects, SendsWholeRowsAndJoinsBandsThatCoverMostRows) {
    struct Case {
        std::vector<RowBand> bands;
        std::vector<SDL_Rect> rects;
    };
    const Case cases[] = {
        {{}, {}},
        {{{0, 1080}}, {{0, 40, 1920, 1080}}},
        // 18 of 20 rows: one rectangle over the gap.
        {{{0, 10}, {12, 20}}, {{0, 40, 1920, 20}}},
        // Half the rows exactly still goes as one.
        {{{5, 7}, {11, 13}}, {{0, 45, 1920, 8}}},
        // Few rows far apart: each band on its own.
        {{{0, 2}, {50, 52}, {100, 101}}, {{0, 40, 1920, 2}, {0, 90, 1920, 2}, {0, 140, 1920, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bands.size());
        std::vector<SDL_Rect> room(8);
        const auto rects = update_rects(c.bands, 40, 1920, room);
        ASSERT_EQ(rects.size(), c.rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].x, c.rects[i].x);
            EXPECT_EQ(rects[i].y, c.rects[i].y);
            EXPECT_EQ(rects[i].w, c.rects[i].w);
            EXPECT_EQ(rects[i].h, c.rects[i].h);
        }
    }
}

}  // namespace
}  // namespace relief

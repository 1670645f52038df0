// Where the window puts the picture and how large it opens, for windows and desktops of many
// shapes; all arithmetic, no display.

#include <gtest/gtest.h>

#include "hosts/window/first_window_size.h"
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

}  // namespace
}  // namespace relief

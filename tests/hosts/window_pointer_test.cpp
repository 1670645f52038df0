// The window's mouse as the pointer, for the window's geometry: the letterbox at odd sizes and
// fullscreen, square pixels and a high-density display, in arithmetic alone; and the status
// line's way into the title.

#include "hosts/window/window_pointer.h"

#include <gtest/gtest.h>

#include "hosts/window/window_status.h"

namespace relief {
namespace {

TEST(WindowPointer, ThePlaceGoesThroughTheLetterboxToTheScreenPixel) {
    struct Case {
        const char* name;
        int window_w;
        int window_h;
        Aspect aspect;
        int scale;  // pixels a point
        int x;      // in points
        int y;
        std::optional<PointerPosition> at;
    };
    const Case cases[] = {
        // 1001 x 1000 at 4:3: the picture is 1001 x 751 from row 124.
        {"odd size, first pixel", 1001, 1000, Aspect::FourByThree, 1, 0, 124,
         PointerPosition{0, 0}},
        {"odd size, last pixel", 1001, 1000, Aspect::FourByThree, 1, 1000, 874,
         PointerPosition{319, 199}},
        {"odd size, the bar above", 1001, 1000, Aspect::FourByThree, 1, 500, 123, std::nullopt},
        {"odd size, the bar below", 1001, 1000, Aspect::FourByThree, 1, 500, 875, std::nullopt},
        {"odd size, the middle", 1001, 1000, Aspect::FourByThree, 1, 500, 499,
         PointerPosition{159, 99}},
        // Fullscreen on 1920 x 1080: 1440 x 1080 from column 240, 4.5 pixels a screen pixel.
        {"fullscreen, first pixel", 1920, 1080, Aspect::FourByThree, 1, 240, 0,
         PointerPosition{0, 0}},
        {"fullscreen, last pixel", 1920, 1080, Aspect::FourByThree, 1, 1679, 1079,
         PointerPosition{319, 199}},
        {"fullscreen, the bar left", 1920, 1080, Aspect::FourByThree, 1, 239, 500, std::nullopt},
        {"fullscreen, the bar right", 1920, 1080, Aspect::FourByThree, 1, 1680, 500, std::nullopt},
        {"fullscreen, square pixels", 1920, 1080, Aspect::Square, 1, 96 + 864, 540,
         PointerPosition{160, 100}},
        // Two pixels a point: the same places at half the numbers.
        {"high density, last pixel", 1920, 1080, Aspect::FourByThree, 2, 839, 539,
         PointerPosition{319, 199}},
        {"high density, the middle", 1920, 1080, Aspect::FourByThree, 2, 480, 270,
         PointerPosition{160, 100}},
        {"off the window", 1920, 1080, Aspect::FourByThree, 1, -5, 2000, std::nullopt},
    };
    for (const Case& c : cases) {
        const WindowScale scale{c.window_w / c.scale, c.window_h / c.scale, c.window_w, c.window_h};
        const ViewRect view = letterbox(c.window_w, c.window_h, c.aspect);
        EXPECT_EQ(window_pointer_to_screen(c.x, c.y, scale, view), c.at) << c.name;
    }
    // A minimised window shows no picture to point at.
    EXPECT_EQ(window_pointer_to_screen(0, 0, WindowScale{}, ViewRect{}), std::nullopt);
}

TEST(WindowStatus, TheTitleTakesTheLatestLineAtMostFourTimesASecond) {
    using Clock = std::chrono::steady_clock;
    WindowStatus status;
    std::string title;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(status.take(start, "relief", title));  // nothing yet
    status.post("1 analytic, lit");
    ASSERT_TRUE(status.take(start, "relief", title));
    EXPECT_EQ(title, "relief \xe2\x80\x94 1 analytic, lit");
    status.post("2 light map, lit");
    status.post("3 normal maps, lit");
    EXPECT_FALSE(status.take(start + std::chrono::milliseconds(100), "relief", title));
    ASSERT_TRUE(status.take(start + std::chrono::milliseconds(250), "relief", title));
    EXPECT_EQ(title, "relief \xe2\x80\x94 3 normal maps, lit");
    status.post("");  // the line gone: the window's own title again
    ASSERT_TRUE(status.take(start + std::chrono::seconds(1), "relief", title));
    EXPECT_EQ(title, "relief");
}

}  // namespace
}  // namespace relief

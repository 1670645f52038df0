// Whole runs of ReliefTwo against a scripted platform: the transcript, the keys across the
// hand-over between the parts and the frames on the screen. What all three programs share is in
// tests/programs/program_frame_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen.h"
#include "relief_two/relief_two.h"
#include "tests/relief_two/relief_two_expected_screens.h"
#include "tests/support/compare_screen.h"
#include "tests/support/program_text.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

const std::string kBanner = start_up_text("ReliefTwo - A Second Attemp At Bump Mapping\n");

std::vector<uint8_t> test_relief() {
    return random_relief_file(23);
}

// The frames of each part: the retrace waits between the first and second tick reads, and
// between the third and fourth.
std::pair<int, int> frames_per_part(const Calls& calls) {
    int part = -1;
    std::pair<int, int> frames{0, 0};
    for (const auto& call : calls) {
        if (call.rfind("read_ticks", 0) == 0)
            ++part;
        if (call == "wait_vertical_retrace")
            (part == 0 ? frames.first : frames.second) += 1;
    }
    return frames;
}

TEST(ReliefTwoRun, FullTranscript) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{2, {13}}, {1, {27}}, {0, {'q'}}};
    platform.ticks = {1000, 1091, 1100, 1191};
    EXPECT_EQ(relief_two(platform), 0);

    // Four dots; part one's line ends with a newline, part two's does not.
    EXPECT_EQ(platform.console, kBanner +
                                    "....average frames per second for part one: 0.600000\n"
                                    "average frames per second for part two: 0.400000");
    const Calls expected{
        "console_print ReliefTwo - A Second Attemp At Bump Mapping\n", credit_call(),
        "console_print \n", "console_print initializing please wait", "pause_ms 500", "has_386",
        "console_put_char .", "alloc_block 4000", "alloc_block 4000", "alloc_block 4096",
        "console_put_char .",
        // The light map, a dot, the palette and the relief, a dot, the display.
        "console_put_char .", "open_read_only bumpmap.dat", "read_bytes 7 64000", "close_file 7",
        "console_put_char .", "set_video_mode 13h", "upload_palette",
        // Part one: three frames.
        "read_ticks 1000", "wait_vertical_retrace", "key_waiting no", "wait_vertical_retrace",
        "key_waiting no", "wait_vertical_retrace", "key_waiting yes",
        // The hand-over: end tick, one key, part two's start tick.
        "read_ticks 1091", "read_key 13", "read_ticks 1100",
        // Part two: two frames.
        "wait_vertical_retrace", "key_waiting no", "wait_vertical_retrace", "key_waiting yes",
        "read_ticks 1191", "read_key 27", "set_video_mode 03h", "free_block", "free_block",
        "free_block", "pause_ms 500",
        "console_print average frames per second for part one: 0.600000\n",
        "console_print average frames per second for part two: 0.400000", "read_key 113"};
    EXPECT_EQ(platform.calls, expected);
}

TEST(ReliefTwoRun, KeysAcrossTheHandOver) {
    struct Case {
        const char* what;
        std::deque<ScriptedPress> presses;
        int part_one_frames;
        int part_two_frames;
        Calls keys;
    };
    const Case cases[] = {
        {"two quick presses: the second ends part two after one frame",
         {{1, {'a'}}, {0, {'b'}}, {0, {'c'}}},
         2,
         1,
         {"read_key 97", "read_key 98", "read_key 99"}},
        {"an extended key ending part one leaves its scan code to end part two",
         {{3, {0, 0x48}}, {0, {'c'}}},
         4,
         1,
         {"read_key 0", "read_key 72", "read_key 99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        platform.relief_file = test_relief();
        platform.presses = c.presses;
        platform.ticks = {0, 91, 200, 291};
        EXPECT_EQ(relief_two(platform), 0);
        EXPECT_EQ(frames_per_part(platform.calls),
                  std::make_pair(c.part_one_frames, c.part_two_frames));
        EXPECT_EQ(platform.calls_starting("read_key"), c.keys);
        EXPECT_EQ(platform.calls.back(), c.keys.back());
        // Each part's rate comes from its own frame count: 91 ticks make 0.2 per frame.
        const std::string rates =
            "average frames per second for part one: " + std::to_string(0.2 * c.part_one_frames) +
            "\naverage frames per second for part two: " + std::to_string(0.2 * c.part_two_frames);
        EXPECT_EQ(platform.console, kBanner + "...." + rates);
    }
}

TEST(ReliefTwoRun, PartEndingWithinItsFirstTickStillEndsTheRun) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{1, {0, 0x48}}, {0, {'z'}}};
    platform.ticks = {0, 91, 300, 300};
    EXPECT_EQ(relief_two(platform), 0);
    EXPECT_EQ(platform.console, kBanner +
                                    "....average frames per second for part one: 0.400000\n"
                                    "average frames per second for part two: not measurable "
                                    "(under one timer tick)");
    EXPECT_EQ(platform.calls.back(), "read_key 122");
}

// The screen after every frame against the program's screens rebuilt from its kernels: part one
// lights the relief as loaded, part two continues the light path and animates the relief.
TEST(ReliefTwoRun, ScreenShowsEachFrameOfBothParts) {
    ScriptedPlatform platform;
    const auto relief = test_relief();
    platform.relief_file = relief;
    platform.presses = {{2, {13}}, {3, {13}}, {0, {13}}};
    platform.keep_frames = true;
    relief_two(platform);
    ASSERT_EQ(platform.frames.size(), 7u);

    ReliefTwoExpectedScreens expected_screens(relief);
    for (std::size_t f = 0; f < platform.frames.size(); ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        const Screen& expected = expected_screens.next_screen(f >= 3);
        if (f == 0) {
            EXPECT_EQ(expected_screens.light().x, 262);
            EXPECT_EQ(expected_screens.light().y, 136);
        }
        EXPECT_TRUE(compare_screen(platform.frames[f], expected));
    }
}

}  // namespace
}  // namespace relief::testing

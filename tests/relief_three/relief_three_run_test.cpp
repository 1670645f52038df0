// Whole runs of ReliefThree against a scripted platform: the transcript, the rate and the frames
// on the screen. What all three programs share is in tests/programs/program_frame_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relief_three/relief_three.h"
#include "tests/relief_three/relief_three_expected_screens.h"
#include "tests/support/compare_screen.h"
#include "tests/support/program_text.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

const std::string kBanner = start_up_text("ReliefThree - A Third Attemp At Bump Mapping\n");

std::vector<uint8_t> test_relief() {
    return random_relief_file(31);
}

TEST(ReliefThreeRun, FullTranscript) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{2, {13}}, {0, {27}}};
    platform.ticks = {1000, 1091};
    EXPECT_EQ(relief_three(platform), 0);

    // Four dots, and nothing after the rate: no newline ends it.
    EXPECT_EQ(platform.console, kBanner + "....average frames per second: 0.600000");
    const Calls expected{
        "console_print ReliefThree - A Third Attemp At Bump Mapping\n", credit_call(),
        "console_print \n", "console_print initializing please wait", "pause_ms 500", "has_386",
        "console_put_char .", "alloc_block 4000", "alloc_block 4000", "alloc_block 4000",
        "alloc_block 4096", "console_put_char .", "open_read_only bumpmap.dat",
        "read_bytes 7 64000", "close_file 7", "console_put_char .", "console_put_char .",
        "set_video_mode 13h", "upload_palette", "read_ticks 1000",
        // No retrace wait and no copy: a frame is just the key poll.
        "key_waiting no", "key_waiting no", "key_waiting yes",
        // The key is consumed before the end tick is read.
        "read_key 13", "read_ticks 1091", "set_video_mode 03h", "free_block", "free_block",
        "free_block", "free_block", "pause_ms 500",
        "console_print average frames per second: 0.600000", "read_key 27"};
    EXPECT_EQ(platform.calls, expected);
}

TEST(ReliefThreeRun, HundredFramesInNinetyOneTicks) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{99, {13}}, {0, {13}}};
    platform.ticks = {5, 96};
    relief_three(platform);
    EXPECT_EQ(platform.graphics_polls, 100u);
    EXPECT_EQ(platform.console, kBanner + "....average frames per second: 20.000000");
}

TEST(ReliefThreeRun, ScreenShowsEachFrameWithTheOuterRowsBlack) {
    ScriptedPlatform platform;
    const auto relief = test_relief();
    platform.relief_file = relief;
    platform.presses = {{2, {13}}, {0, {13}}};
    platform.keep_frames = true;
    relief_three(platform);
    ASSERT_EQ(platform.frames.size(), 3u);

    ReliefThreeExpectedScreens expected_screens(relief);
    for (std::size_t f = 0; f < platform.frames.size(); ++f)
        EXPECT_TRUE(compare_screen(platform.frames[f], expected_screens.next_screen()))
            << "frame " << f;
}

}  // namespace
}  // namespace relief::testing

// Whole runs of ReliefOne against a scripted platform: the transcript and the frames on the
// screen. What all three programs share is in tests/programs/program_frame_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relief_one/relief_one.h"
#include "tests/relief_one/relief_one_expected_screens.h"
#include "tests/support/compare_screen.h"
#include "tests/support/program_text.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

// What the console holds before the rate: the banner text, then one dot for each of the three
// console_put_char calls.
const std::string kStart = start_up_text("ReliefOne - A First Attemp At Bump Mapping\n") + "...";

std::vector<uint8_t> test_relief() {
    return random_relief_file(99);
}

TEST(ReliefOneRun, FullTranscript) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    // A press gives the number of polls that find no key, then the key. {2, {13}} lets two frames
    // poll in vain and ends the loop at the third; {0, {27}} is ready at once for the read after
    // the report.
    platform.presses = {{2, {13}}, {0, {27}}};
    // The first reading starts the clock and the second stops it: 91 ticks at about 18.2 a second
    // are 5 seconds, and 3 frames in that time give the rate of 0.600000.
    platform.ticks = {1000, 1091};
    EXPECT_EQ(relief_one(platform), 0);

    EXPECT_EQ(platform.console, kStart + "average frames per second: 0.600000\n");
    const Calls expected_start{"console_print ReliefOne - A First Attemp At Bump Mapping\n",
                               credit_call(),
                               "console_print \n",
                               "console_print initializing please wait",
                               "pause_ms 500",
                               "has_386",
                               "console_put_char .",
                               "alloc_block 4000",
                               "alloc_block 4000",
                               "console_put_char .",
                               "open_read_only bumpmap.dat",
                               "read_bytes 7 64000",
                               "close_file 7",
                               "console_put_char .",
                               "set_video_mode 13h",
                               "upload_palette",
                               "read_ticks 1000"};
    // Without this stop, a shorter transcript would send the slice below past the end of the
    // calls.
    ASSERT_GE(platform.calls.size(), expected_start.size());
    EXPECT_EQ(Calls(platform.calls.begin(), platform.calls.begin() + expected_start.size()),
              expected_start);
    // A frame waits for the retrace before it polls the keyboard, so the frame whose poll finds
    // the key still counts towards the rate.
    const Calls frame{"wait_vertical_retrace", "key_waiting no"};
    const Calls last_frame{"wait_vertical_retrace", "key_waiting yes"};
    Calls expected_rest;
    for (int f = 0; f < 2; ++f)
        expected_rest.insert(expected_rest.end(), frame.begin(), frame.end());
    expected_rest.insert(expected_rest.end(), last_frame.begin(), last_frame.end());
    // End tick before the key is consumed; then text mode, blocks, pause, report, last key.
    const Calls end{"read_ticks 1091",
                    "read_key 13",
                    "set_video_mode 03h",
                    "free_block",
                    "free_block",
                    "pause_ms 500",
                    "console_print average frames per second: 0.600000\n",
                    "read_key 27"};
    expected_rest.insert(expected_rest.end(), end.begin(), end.end());
    EXPECT_EQ(Calls(platform.calls.begin() + expected_start.size(), platform.calls.end()),
              expected_rest);
    // Both keys are used up: 13 ends the loop, 27 answers the read after the report.
    EXPECT_TRUE(platform.presses.empty());
}

TEST(ReliefOneRun, ScreenShowsTheBandOfEachFrame) {
    ScriptedPlatform platform;
    const auto relief = test_relief();
    platform.relief_file = relief;
    // One vain poll and one hit make two frames; the second 13 is for the read at the end.
    platform.presses = {{1, {13}}, {0, {13}}};
    platform.keep_frames = true;
    relief_one(platform);
    ASSERT_EQ(platform.frames.size(), 2u);

    // The light path moves on by one position with each next_screen call, so it has to be called
    // once per frame, in frame order.
    ReliefOneExpectedScreens expected_screens(relief);
    for (std::size_t f = 0; f < platform.frames.size(); ++f)
        EXPECT_TRUE(compare_screen(platform.frames[f], expected_screens.next_screen()))
            << "frame " << f;
}

}  // namespace
}  // namespace relief::testing

// Whole runs of ReliefThree against a scripted platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/palette.h"
#include "core/surface.h"
#include "relief_three/relief_three.h"
#include "tests/relief_three/relief_three_road.h"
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

    Palette palette{};
    build_palette(kReliefThreePalette, palette);
    ASSERT_TRUE(platform.uploaded_palette.has_value());
    EXPECT_EQ(*platform.uploaded_palette, palette);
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

TEST(ReliefThreeRun, KeyPressedDuringStartUpGivesExactlyOneFrame) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{0, {'a'}}, {0, {'b'}}};
    platform.ticks = {0, 91};
    relief_three(platform);
    EXPECT_EQ(platform.graphics_polls, 1u);
    const Calls keys = platform.calls_starting("read_key");
    EXPECT_EQ(keys, (Calls{"read_key 97", "read_key 98"}));
    EXPECT_NE(platform.console.find("average frames per second: 0.200000"), std::string::npos);
}

TEST(ReliefThreeRun, ExtendedKeyEndingTheLoopAlsoSatisfiesTheLastRead) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{3, {0, 0x48}}};  // nothing after it: a further read would hang
    platform.ticks = {0, 91};
    EXPECT_EQ(relief_three(platform), 0);
    EXPECT_EQ(platform.graphics_polls, 4u);
    const Calls tail(platform.calls.end() - 4, platform.calls.end());
    EXPECT_EQ(tail, (Calls{"free_block", "pause_ms 500",
                           "console_print average frames per second: 0.800000", "read_key 72"}));
    EXPECT_EQ(platform.calls_starting("read_key").front(), "read_key 0");
}

TEST(ReliefThreeRun, ScreenShowsEachFrameWithTheOuterRowsBlack) {
    ScriptedPlatform platform;
    const auto relief = test_relief();
    platform.relief_file = relief;
    platform.presses = {{2, {13}}, {0, {13}}};
    platform.keep_frames = true;
    relief_three(platform);
    ASSERT_EQ(platform.frames.size(), 3u);

    ReliefThreeRoad road(relief);
    for (const auto& screen : platform.frames) {
        const TestSurface& expected = road.next_frame();
        int mismatches = 0;
        for (std::size_t p = 0; p < kSurfaceBytes; ++p)
            mismatches += screen[p] != expected.data()[p];
        EXPECT_EQ(mismatches, 0);
        const auto outer_nonzero =
            std::count_if(screen.begin(), screen.begin() + 1280, [](uint8_t v) { return v != 0; }) +
            std::count_if(screen.begin() + 62720, screen.end(), [](uint8_t v) { return v != 0; });
        EXPECT_EQ(outer_nonzero, 0);
    }
}

TEST(ReliefThreeRun, StartUpFailuresStopBeforeTheDisplay) {
    struct Case {
        const char* what;
        int failing_allocation;
        bool has_file;
        const char* console_tail;
    };
    const Case cases[] = {
        {"no relief file", 0, false,
         "..\n   *** error, cannot open texture map resource file\n"
         "initialization failed. press a key to quit..."},
        {"no room for the light map", 4, true,
         ".\n   *** sorry, out of memory (allocation #4)\n"
         "initialization failed. press a key to quit..."},
        {"no room for the lower half", 3, true,
         ".\n   *** sorry, out of memory (allocation #3)\n"
         "initialization failed. press a key to quit..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        platform.failing_allocation = c.failing_allocation;
        if (c.has_file)
            platform.relief_file = test_relief();
        platform.presses = {{0, {13}}};
        EXPECT_EQ(run_to_exit(relief_three, platform), 0);
        EXPECT_EQ(platform.console, kBanner + c.console_tail);
        EXPECT_TRUE(platform.calls_starting("set_video_mode").empty());
        EXPECT_TRUE(platform.calls_starting("free_block").empty());
    }
}

}  // namespace
}  // namespace relief::testing

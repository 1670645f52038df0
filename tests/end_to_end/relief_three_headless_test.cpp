// relief-three as a user runs it without a display: a real relief file, scripted keys, and the
// screen captured at every key poll, straight from video memory.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/surface.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/relief_three/relief_three_expected_screens.h"
#include "tests/support/compare_screen.h"
#include "tests/support/files.h"
#include "tests/support/program_text.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReliefThreeHeadless, RunsScriptedFramesAndCapturesEachOne) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = RELIEF_THREE_BINARY;
    request.folder = folder.path();
    request.environment = {{"RELIEF_DISPLAY", "none"},
                           {"RELIEF_KEYS", "5"},
                           {"RELIEF_CAPTURE", (folder.path() / "cap").string()}};
    const RunResult run = run_binary(request);

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    const std::string expected_start =
        start_up_text("ReliefThree - A Third Attemp At Bump Mapping\n") +
        "....average frames per second: ";
    ASSERT_EQ(run.standard_output.substr(0, expected_start.size()), expected_start);
    EXPECT_GT(run.standard_output.size(), expected_start.size());
    EXPECT_NE(run.standard_output.back(), '\n');

    // The key becomes waiting after 5 polls, so the sixth frame is the last.
    EXPECT_EQ(count_files(folder.path() / "cap"), 6);
    EXPECT_TRUE(fs::exists(folder.path() / "cap" / "frame-00005.png"));

    // Frame 2 is the relief lit from path B's third position, in rows 4..195 only.
    const auto relief = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    ASSERT_EQ(relief.size(), kSurfaceBytes);
    ReliefThreeExpectedScreens expected_screens(relief);
    expected_screens.next_screen();
    expected_screens.next_screen();

    IndexedImage image;
    ASSERT_TRUE(read_png(folder.path() / "cap" / "frame-00002.png", image));
    ASSERT_TRUE(image.indexed);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    EXPECT_TRUE(compare_screen(image.pixels, expected_screens.next_screen()));

    Palette palette{};
    build_palette(kReliefThreePalette, palette);
    EXPECT_TRUE(has_shown_palette(image, palette));
    // Entry 0, the colour of the rows never drawn, is black in this program.
    EXPECT_EQ(image.palette_rgb[0], 0);
    EXPECT_EQ(image.palette_rgb[1], 0);
    EXPECT_EQ(image.palette_rgb[2], 0);
}

// ReliefThree never waits for the retrace: unpaced it runs at the machine's rate, and under
// display pacing each frame is held to one refresh of 70.086 Hz, so that is the rate reported.
TEST(ReliefThreeHeadless, DisplayPacingHoldsEachFrameToARefresh) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = RELIEF_THREE_BINARY;
    request.folder = folder.path();
    request.environment = {
        {"RELIEF_DISPLAY", "none"}, {"RELIEF_KEYS", "139"}, {"RELIEF_PACE", "display"}};
    const auto started = std::chrono::steady_clock::now();
    const RunResult run = run_binary(request);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    // 140 frames at 70 a second, plus the two pauses of half a second.
    EXPECT_GT(seconds, 2.9);
    const std::string marker = "average frames per second: ";
    const std::size_t at = run.standard_output.find(marker);
    ASSERT_NE(at, std::string::npos);
    const double rate = std::stod(run.standard_output.substr(at + marker.size()));
    // The tick counter's 55 ms steps make any two-second rate uncertain by a few percent.
    EXPECT_GT(rate, 62.0);
    EXPECT_LT(rate, 75.0);
}

}  // namespace
}  // namespace relief::testing

// relief-three as a user runs it without a display: a real relief file, scripted keys, and the
// screen captured at every key poll, straight from video memory.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/surface.h"
#include "hosts/common/retrace_clock.h"
#include "hosts/headless/headless_host.h"
#include "relief_three/relief_three.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/relief_three/relief_three_road.h"
#include "tests/support/compare_screen.h"
#include "tests/support/files.h"
#include "tests/support/program_text.h"
#include "tests/support/stepping_clock.h"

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
    ReliefThreeRoad road(relief);
    road.next_screen();
    road.next_screen();

    IndexedImage image;
    ASSERT_TRUE(read_png(folder.path() / "cap" / "frame-00002.png", image));
    ASSERT_TRUE(image.indexed);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    EXPECT_TRUE(compare_screen(image.pixels, road.next_screen()));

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
// The run is the program on the headless host in this process, on a clock that moves only
// when the host sleeps: the refreshes and the program's timer are counted, not timed.
TEST(ReliefThreeHeadless, DisplayPacingHoldsEachFrameToARefresh) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    std::string error;
    HostOptions options;
    options.pace = Pacing::Display;
    options.key_script = parse_key_script("139", error);
    ASSERT_TRUE(options.key_script) << error;
    SteppingClock clock;
    // The program reads bumpmap.dat from the folder it runs in.
    const fs::path test_folder = fs::current_path();
    fs::current_path(folder.path());
    ::testing::internal::CaptureStdout();
    {
        HeadlessHost host(options, FrameCapture{}, clock);
        EXPECT_EQ(relief_three(host), 0);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    fs::current_path(test_folder);

    // The pause of half a second before the frames and after them; between them 140 frames,
    // each held to the start of the next refresh.
    const RetraceClock retrace(clock.start());
    const auto pause = std::chrono::milliseconds(500);
    const int64_t first = retrace.refresh_at(clock.start() + pause);
    EXPECT_EQ(clock.now() - pause, retrace.refresh_start(first + 140));
    const std::string marker = "average frames per second: ";
    const std::size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    const double rate = std::stod(out.substr(at + marker.size()));
    // The program's timer counts in steps of 55 ms: two seconds of frames measure within them.
    EXPECT_NEAR(rate, RetraceClock::kRefreshHz, RetraceClock::kRefreshHz * 0.055 / 2.0);
}

}  // namespace
}  // namespace relief::testing

// relief-three as a user runs it without a display, paced to the display's refresh. Its frames,
// with the other programs', are tests/end_to_end/program_headless_test.cpp's.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "hosts/clocks/retrace_clock.h"
#include "hosts/headless/headless_host.h"
#include "relief_three/relief_three.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/support/stepping_clock.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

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
    constexpr double kRefreshHz = 25175000.0 / (800 * 449);
    EXPECT_NEAR(rate, kRefreshHz, kRefreshHz * 0.055 / 2.0);
}

}  // namespace
}  // namespace relief::testing

// relief-three as a user runs it without a display, paced to the display's refresh. Its frames,
// with the other programs', are tests/end_to_end/program_headless_test.cpp's.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/end_to_end/run_binary.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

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

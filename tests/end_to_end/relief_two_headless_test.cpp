// relief-two as a user runs it without a display: a real relief file, scripted keys for both
// parts, and the screen captured after every frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/palette.h"
#include "core/screen.h"
#include "core/surface.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/relief_two/relief_two_expected_screens.h"
#include "tests/support/compare_screen.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReliefTwoHeadless, RunsBothPartsAndCapturesEveryFrame) {
    constexpr int kPartOnePolls = 4;
    constexpr int kPartTwoPolls = 3;
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = RELIEF_TWO_BINARY;
    request.folder = folder.path();
    request.environment = {
        {"RELIEF_DISPLAY", "none"},
        {"RELIEF_KEYS", std::to_string(kPartOnePolls) + "," + std::to_string(kPartTwoPolls)},
        {"RELIEF_CAPTURE", (folder.path() / "cap").string()}};
    const RunResult run = run_binary(request);

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    // Four dots, both rate lines after the display is gone, and no newline after the second.
    const std::regex expected_output(
        std::string("ReliefTwo - A Second Attemp At Bump Mapping\n") + std::string(kCreditLine) +
        "\n"
        "initializing please wait\\.\\.\\.\\."
        "average frames per second for part one: ([0-9]+\\.[0-9]{6}|not measurable \\(under one "
        "timer tick\\))\n"
        "average frames per second for part two: ([0-9]+\\.[0-9]{6}|not measurable \\(under one "
        "timer tick\\))");
    EXPECT_TRUE(std::regex_match(run.standard_output, expected_output)) << run.standard_output;

    // Part one ends after its fifth frame and part two after its fourth: nine captures.
    constexpr int kPartOneFrames = kPartOnePolls + 1;
    constexpr int kFrames = kPartOneFrames + kPartTwoPolls + 1;
    EXPECT_EQ(count_files(folder.path() / "cap"), kFrames);

    // Every capture against the program's screens rebuilt from its kernels. Were the split between
    // the parts one frame off, the frames around it would show the wrong relief.
    const auto relief = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    ASSERT_EQ(relief.size(), kSurfaceBytes);
    ReliefTwoExpectedScreens expected_screens(relief);
    Palette palette{};
    build_palette(kReliefTwoPalette, palette);
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        const Screen& expected = expected_screens.next_screen(f >= kPartOneFrames);

        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", f);
        IndexedImage image;
        ASSERT_TRUE(read_png(folder.path() / "cap" / name, image));
        ASSERT_TRUE(image.indexed);
        ASSERT_EQ(image.width, 320u);
        ASSERT_EQ(image.height, 200u);
        EXPECT_TRUE(compare_screen(image.pixels, expected));
        EXPECT_TRUE(has_shown_palette(image, palette));
    }
}

}  // namespace
}  // namespace relief::testing

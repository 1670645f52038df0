// relief-two as a user runs it without a display: a real relief file, scripted keys for both
// parts, and the screen captured after every frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "hosts/common/vga_colour.h"
#include "relief_two/blob_positions.h"
#include "relief_two/copy_surface.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"
#include "relief_two/stamp_blob.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/support/test_reliefs.h"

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
        "ReliefTwo - A Second Attemp At Bump Mapping\n"
        "a port for today's machines of three real-time bump-mapping demos\n"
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
    int captured = 0;
    for (const auto& entry : fs::directory_iterator(folder.path() / "cap")) {
        (void)entry;
        ++captured;
    }
    EXPECT_EQ(captured, kFrames);

    // Every capture against the program's road rebuilt from its kernels. Were the split between
    // the parts one frame off, the frames around it would show the wrong relief.
    TestSurface bump;
    const auto relief = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    ASSERT_EQ(relief.size(), kSurfaceBytes);
    std::copy(relief.begin(), relief.end(), bump.data());
    std::vector<uint8_t> light_map(kLightMapBytes);
    build_light_map(light_map.data());
    TrigTables tables;
    build_trig_tables(tables);
    Palette palette{};
    build_palette(kReliefTwoPalette, palette);
    const auto colours = expand_palette(palette);
    LightPath path = LightPath::start(LightPathVariant::B);
    TestSurface frame(0);
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        const LightPos light = next_light_pos(path, tables);
        if (f >= kPartOneFrames) {
            for (const BlobPoint& blob : blob_positions(light))
                stamp_blob(bump.data(), blob.column, blob.row, 255);
            smooth_heights(bump.data(), frame.data());
            copy_surface(frame.data(), bump.data());
        }
        render_with_light_map(bump.data(), light_map.data(), light.x, light.y, frame.data());

        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", f);
        IndexedImage image;
        ASSERT_TRUE(read_png(folder.path() / "cap" / name, image));
        ASSERT_TRUE(image.indexed);
        ASSERT_EQ(image.width, 320u);
        ASSERT_EQ(image.height, 200u);
        ASSERT_EQ(image.pixels.size(), kSurfaceBytes);
        int mismatches = 0;
        int outer_nonzero = 0;
        for (int row = 0; row < kSurfaceHeight; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column) {
                const uint8_t pixel = image.pixels[surface_offset(row, column)];
                if (row >= 5 && row <= 194)
                    mismatches += pixel != frame.at(row, column);
                else
                    outer_nonzero += pixel != 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(outer_nonzero, 0);
        ASSERT_EQ(image.palette_rgb.size(), 768u);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(image.palette_rgb[3 * i], colours[i].r) << i;
            ASSERT_EQ(image.palette_rgb[3 * i + 1], colours[i].g) << i;
            ASSERT_EQ(image.palette_rgb[3 * i + 2], colours[i].b) << i;
        }
    }
}

}  // namespace
}  // namespace relief::testing

/*
 * Checks the expansion of 6-bit palette values, the capture of frames as numbered PNG files, and
 * the choice of an unused file name. Captures go to a temporary folder and are read back with the
 * tests' own PNG reader, so pixels and palette are compared after a full round trip. A capture has
 * to be opened on a folder first; opening creates the folder and probes that it can be written,
 * and the tests also check what that probe leaves behind.
 */
#include "hosts/capture/png_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "hosts/capture/frame_capture.h"
#include "support/vga_colour.h"
#include "tests/end_to_end/png_file.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

// Every 6-bit value against the bit copy written as arithmetic: four times v, plus its top two
// bits as the low ones.
TEST(VgaColour, ExpandsEverySixBitValueToEight) {
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(expand_dac(static_cast<uint8_t>(v)), v * 4 + v / 16) << v;
    // Worked values: 19 gives 76 + 1 = 77, 32 gives 128 + 2 = 130, and 63 gives 252 + 3 = 255, so
    // full intensity reaches the top of the range.
    EXPECT_EQ(expand_dac(0), 0);
    EXPECT_EQ(expand_dac(1), 4);
    EXPECT_EQ(expand_dac(19), 77);
    EXPECT_EQ(expand_dac(32), 130);
    EXPECT_EQ(expand_dac(63), 255);
    // Strictly rising, so no two 6-bit levels merge into one.
    for (int v = 1; v < 64; ++v) {
        EXPECT_GT(expand_dac(static_cast<uint8_t>(v)), expand_dac(static_cast<uint8_t>(v - 1)));
    }
}

TEST(FrameCapture, WritesNumberedIndexedFramesThatReadBack) {
    TempFolder folder;
    FrameCapture capture;
    std::string error;
    // Neither "new" nor "cap" exists yet, so opening has to make the parent as well.
    ASSERT_TRUE(capture.open(folder.path() / "new" / "cap", error)) << error;
    std::vector<uint8_t> screen(64000);
    // 7 is odd, so the wrapped products run through all 256 palette indices.
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = static_cast<uint8_t>(i * 7);
    Palette palette{};
    for (int i = 0; i < 768; ++i)
        palette[i] = static_cast<uint8_t>(i % 64);
    capture.capture(screen.data(), palette);
    // The same picture twice, so the comparison below holds whichever call wrote frame-00001.
    capture.capture(screen.data(), palette);
    EXPECT_EQ(count_files(folder.path() / "new" / "cap"), 2);

    IndexedImage image;
    ASSERT_TRUE(read_png(folder.path() / "new" / "cap" / "frame-00001.png", image));
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // Pixels come back as the raw indices, while the palette comes back expanded to 8 bits.
    EXPECT_EQ(image.pixels, screen);
    ASSERT_EQ(image.palette_rgb.size(), 768u);
    for (int i = 0; i < 768; ++i)
        EXPECT_EQ(image.palette_rgb[i], expand_dac(palette[i])) << i;
    // Nothing else is left in the folder (the writability probe is removed).
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder.path() / "new" / "cap"))
        files += !!e.exists();
    EXPECT_EQ(files, 2);
}

TEST(FrameCapture, RefusesAFolderThatCannotBeMade) {
    TempFolder folder;
    // The temporary stream closes at the end of the statement, so a regular file is in place where
    // a parent folder would be needed.
    std::ofstream(folder.path() / "file") << "x";
    FrameCapture capture;
    std::string error;
    EXPECT_FALSE(capture.open(folder.path() / "file" / "cap", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(capture.active());
}

TEST(FrameCapture, TheWriteProbeNeverFollowsALinkPlantedUnderItsName) {
    // In a shared folder anyone can plant a link where the probe goes; the probe makes a new
    // file beside it instead of emptying what the link points to.
    TempFolder folder;
    const fs::path victim = folder.path() / "precious.txt";
    std::ofstream(victim) << "precious";
    fs::create_directory(folder.path() / "cap");
    // This must match the name the probe tries first, process id included; if that name changes,
    // the link is never met and the test proves nothing.
    const fs::path planted =
        folder.path() / "cap" / (".relief-probe-" + std::to_string(::getpid()));
    fs::create_symlink(victim, planted);
    FrameCapture capture;
    std::string error;
    ASSERT_TRUE(capture.open(folder.path() / "cap", error)) << error;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_TRUE(fs::is_symlink(planted));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path() / "cap"))
        ++entries;
    // The one entry is the planted link itself.
    EXPECT_EQ(entries, 1) << "the probe was left behind";
}

TEST(UnusedNumberedPath, NeverNamesAnExistingFile) {
    TempFolder folder;
    std::ofstream(folder.path() / "shot-00000.png") << "x";
    std::ofstream(folder.path() / "shot-00001.png") << "x";
    EXPECT_EQ(unused_numbered_path(folder.path(), "shot"), folder.path() / "shot-00002.png");
}

}  // namespace
}  // namespace relief::testing

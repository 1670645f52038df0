// relief import on picture files: every format, grey and colour, alpha and 16 bits, the options,
// and the pictures it must refuse without touching any file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <fstream>

#include "cli/import/import_core.h"
#include "tests/cli/test_pictures.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

RunResult relief_command(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    RunRequest request;
    request.binary = RELIEF_BINARY;
    request.arguments = std::move(arguments);
    request.folder = folder;
    return run_binary(request);
}

std::vector<uint8_t> expected_relief(const TestPicture& picture,
                                     const cli::ImportOptions& options) {
    const cli::Relief r =
        cli::import_luma(cli::picture_luma(picture.view()), picture.width, picture.height, options);
    return {r.begin(), r.end()};
}

struct FormatCase {
    const char* name;
    Format format;
    int channels;
    const char* file;
    int tolerance;  // mean difference allowed per pixel: 0 for the lossless formats
};

TEST(ImportFiles, EachFormatGreyAndColourGivesTheReliefOfItsPixels) {
    const FormatCase cases[] = {
        {"PNG grey", Format::Png, 1, "p.png", 0},
        {"PNG grey and alpha", Format::Png, 2, "p.png", 0},
        {"PNG colour", Format::Png, 3, "p.png", 0},
        {"PNG colour and alpha", Format::Png, 4, "p.png", 0},
        {"BMP colour", Format::Bmp, 3, "p.bmp", 0},
        {"TGA grey", Format::Tga, 1, "p.tga", 0},
        {"TGA colour and alpha", Format::Tga, 4, "p.tga", 0},
        {"GIF grey", Format::Gif, 1, "p.gif", 0},
        {"GIF colour", Format::Gif, 3, "p.gif", 0},
        {"PSD colour", Format::Psd, 3, "p.psd", 0},
        {"PGM", Format::Pnm, 1, "p.pgm", 0},
        {"PPM", Format::Pnm, 3, "p.ppm", 0},
        {"JPEG grey", Format::Jpeg, 1, "p.jpg", 2},
        {"JPEG colour", Format::Jpeg, 3, "p.jpg", 3},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        // 4:3, so that cover uses all of it; 16 x 12 keeps a GIF under 256 colours.
        const bool few_colours = c.format == Format::Gif;
        const TestPicture picture =
            pattern_picture(few_colours ? 16 : 96, few_colours ? 12 : 72, c.channels);
        write_bytes(folder.path() / c.file, encode_picture(picture, c.format));
        const RunResult run = relief_command(folder.path(), {"import", c.file});
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        const std::vector<uint8_t> relief = read_file_bytes(folder.path() / "bumpmap.dat");
        const std::vector<uint8_t> expected = expected_relief(picture, {});
        ASSERT_EQ(relief.size(), kSurfaceBytes);
        if (c.tolerance == 0) {
            EXPECT_EQ(relief, expected);
        } else {
            long difference = 0;
            for (std::size_t i = 0; i < kSurfaceBytes; ++i)
                difference += std::abs(relief[i] - expected[i]);
            EXPECT_LE(difference / static_cast<long>(kSurfaceBytes), c.tolerance);
        }
    }
}

TEST(ImportFiles, AReliefSizedGreyPngWithoutLevelsImportsToExactlyItsBytes) {
    const TempFolder folder;
    TestPicture picture{320, 200, 1, {}, {}};
    for (int i = 0; i < 64000; ++i)
        picture.samples8.push_back(static_cast<uint8_t>((i * 7 + i / 320 * 13) % 200 + 20));
    write_bytes(folder.path() / "relief.png", encode_picture(picture, Format::Png));
    const RunResult run = relief_command(folder.path(), {"import", "relief.png", "-o", "out.dat",
                                                         "--fit", "stretch", "--levels", "none"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(read_file_bytes(folder.path() / "out.dat"), picture.samples8);
}

TEST(ImportFiles, SixteenBitPngIsReadAtSixteenBits) {
    // Samples k * 256 + 255 are k + 1 at 16 bits (rounded / 257) and k read at 8 bits.
    const TempFolder folder;
    TestPicture picture{320, 200, 1, {}, {}};
    for (int i = 0; i < 64000; ++i)
        picture.samples16.push_back(static_cast<uint16_t>((i % 127) * 256 + 255));
    write_bytes(folder.path() / "deep.png", encode_picture(picture, Format::Png16));
    const RunResult run = relief_command(
        folder.path(), {"import", "deep.png", "--fit", "stretch", "--levels", "none"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<uint8_t> relief = read_file_bytes(folder.path() / "bumpmap.dat");
    ASSERT_EQ(relief.size(), kSurfaceBytes);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(relief[static_cast<std::size_t>(i)], i % 127 + 1) << i;
}

TEST(ImportFiles, OptionsReachTheImportAndThePreviewIsAGreyFourByThreePng) {
    const TempFolder folder;
    const TestPicture picture = pattern_picture(120, 40, 3);
    write_bytes(folder.path() / "wide.png", encode_picture(picture, Format::Png));
    const RunResult run = relief_command(
        folder.path(), {"import", "wide.png", "-o", "out.dat", "--fit", "contain", "--invert",
                        "--levels", "none", "--blur", "1.5", "--preview", "look.png"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const cli::ImportOptions options{cli::Fit::Contain, true, cli::Levels::None, 1.5};
    EXPECT_EQ(read_file_bytes(folder.path() / "out.dat"), expected_relief(picture, options));
    RgbImage preview;
    ASSERT_TRUE(read_rgb_png(folder.path() / "look.png", preview));
    EXPECT_EQ(preview.width * 3, preview.height * 4);
    // Grey, and the contained picture's margins (inverted, yet height 0) are black.
    for (std::size_t i = 0; i < preview.rgb.size(); i += 3)
        ASSERT_TRUE(preview.rgb[i] == preview.rgb[i + 1] && preview.rgb[i] == preview.rgb[i + 2]);
    EXPECT_EQ(preview.at(preview.width / 2, 2)[0], 0);
}

// A PNG header that claims the given size, with a valid checksum.
std::vector<uint8_t> png_header(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    const std::size_t chunk = out.size();
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    for (const uint32_t v : {width, height})
        out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                               static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    out.insert(out.end(), {8, 0, 0, 0, 0});
    const uLong crc = crc32(0, out.data() + chunk, 17);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(crc >> shift));
    return out;
}

// A BMP header of 24 bits a pixel that claims the given size, with no pixels after it.
std::vector<uint8_t> bmp_header(int32_t width, int32_t height) {
    std::vector<uint8_t> out(54, 0);
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = 24;
    return out;
}

struct BadCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // makes "in" in the folder
    const char* reason;                                      // part of the one line
};

TEST(ImportFiles, BadPicturesAreOneLineAndStatusTwoAndTouchNoFile) {
    const std::vector<uint8_t> whole_png = encode_picture(pattern_picture(64, 48, 3), Format::Png);
    const BadCase cases[] = {
        {"missing", [](auto&) {}, "No such file or directory"},
        {"a folder", [](auto& f) { std::filesystem::create_directory(f / "in"); },
         "not a regular file"},
        {"a FIFO", [](auto& f) { ::mkfifo((f / "in").c_str(), 0600); }, "not a regular file"},
        {"empty", [](auto& f) { write_bytes(f / "in", {}); }, "empty"},
        {"not a picture",
         [](auto& f) {
             write_bytes(f / "in", {'h', 'e', 'l', 'l', 'o', '\n'});
         },
         "not a picture"},
        {"truncated PNG",
         [&](auto& f) {
             write_bytes(f / "in",
                         {whole_png.begin(),
                          whole_png.begin() + static_cast<std::ptrdiff_t>(whole_png.size() / 2)});
         },
         "corrupt"},
        {"PNG header only", [](auto& f) { write_bytes(f / "in", png_header(64, 48)); }, "corrupt"},
        {"PNG of 100000 x 100000",
         [](auto& f) { write_bytes(f / "in", png_header(100000, 100000)); }, "too large"},
        {"BMP of 20000 x 20000", [](auto& f) { write_bytes(f / "in", bmp_header(20000, 20000)); },
         "too large"},
        {"BMP of 64 x 48 without pixels",
         [](auto& f) { write_bytes(f / "in", bmp_header(64, 48)); }, "truncated"},
    };
    const std::vector<uint8_t> existing(kSurfaceBytes, 0x5A);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        c.make(folder.path());
        write_bytes(folder.path() / "bumpmap.dat", existing);
        const int files_before = count_files(folder.path());
        const RunResult run =
            relief_command(folder.path(), {"import", "in", "--preview", "look.png"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
            << run.standard_error;
        EXPECT_EQ(run.standard_error.rfind("relief import: in: ", 0), 0u) << run.standard_error;
        EXPECT_NE(run.standard_error.find(c.reason), std::string::npos) << run.standard_error;
        EXPECT_EQ(read_file_bytes(folder.path() / "bumpmap.dat"), existing);
        EXPECT_EQ(count_files(folder.path()), files_before);
    }
}

TEST(ImportFiles, AnOutputThatCannotBeWrittenLeavesNoPartialFile) {
    const TempFolder folder;
    write_bytes(folder.path() / "p.png", encode_picture(pattern_picture(64, 48, 3), Format::Png));
    const RunResult run =
        relief_command(folder.path(), {"import", "p.png", "-o", "no/such/folder/out.dat"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.standard_error.find("relief import: no/such/folder/out.dat: "), std::string::npos)
        << run.standard_error;
    EXPECT_EQ(count_files(folder.path()), 1);
}

}  // namespace
}  // namespace relief::testing

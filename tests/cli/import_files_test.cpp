// relief import on picture files: every format, grey and colour, alpha and 16 bits, the options,
// and the pictures it must refuse without touching any file, hostile ones among them.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cmath>
#include <fstream>

#include "cli/import/import_core.h"
#include "support/address_sanitizer.h"
#include "tests/cli/hostile_pictures.h"
#include "tests/cli/test_pictures.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

RunResult relief_command(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    RunRequest request;
    request.binary = RELIEF_BINARY;
    request.arguments = std::move(arguments);
    request.folder = folder;
    return run_binary(request);
}

// The largest resident set of any process this test ran (the relief command, and the child that
// decodes for it) is within the 100 MB an import aims at: what relief itself holds and the 64 MiB
// a decoder may hold at once (kMaxDecoderBytes), far under the child's budget. AddressSanitizer's
// shadow memory and quarantine would count too, so its builds leave this out.
void expect_children_within_memory_budget() {
    if (kAddressSanitizer)
        return;
    struct rusage usage {};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LE(static_cast<uint64_t>(usage.ru_maxrss) * 1024, uint64_t{100'000'000});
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
    int tolerance;                     // mean difference allowed per pixel: 0 for lossless formats
    const char* vips_saver = nullptr;  // libvips's saver, instead of the format's own writer
};

// The mean difference per pixel of two reliefs.
long mean_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long difference = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        difference += std::abs(a[i] - b[i]);
    return difference / static_cast<long>(kSurfaceBytes);
}

TEST(ImportFiles, EachFormatGreyAndColourGivesTheReliefOfItsPixels) {
    const FormatCase cases[] = {
        {"PNG grey", Format::Png, 1, "p.png", 0},
        {"PNG grey and alpha", Format::Png, 2, "p.png", 0},
        {"PNG colour", Format::Png, 3, "p.png", 0},
        {"PNG colour and alpha", Format::Png, 4, "p.png", 0},
        {"GIF grey", Format::Gif, 1, "p.gif", 0},
        {"GIF colour", Format::Gif, 3, "p.gif", 0},
        {"JPEG grey", Format::Jpeg, 1, "p.jpg", 2},
        {"JPEG colour", Format::Jpeg, 3, "p.jpg", 3},
        {"WebP grey", Format::Png, 1, "p.webp", 0, ".webp[lossless]"},
        {"WebP colour and alpha", Format::Png, 4, "p.webp", 0, ".webp[lossless]"},
        {"TIFF grey and alpha", Format::Png, 2, "p.tif", 0, ".tif"},
        {"TIFF colour, deflated", Format::Png, 3, "p.tif", 0, ".tif[compression=deflate]"},
        {"AVIF colour", Format::Png, 3, "p.avif", 3, ".avif[Q=90]"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        // 4:3, so that cover uses all of it; 16 x 12 keeps a GIF under 256 colours.
        const bool few_colours = c.format == Format::Gif;
        const TestPicture picture =
            pattern_picture(few_colours ? 16 : 96, few_colours ? 12 : 72, c.channels);
        write_file_bytes(folder.path() / c.file, c.vips_saver != nullptr
                                                     ? vips_encode(picture, c.vips_saver)
                                                     : encode_picture(picture, c.format));
        const RunResult run = relief_command(folder.path(), {"import", c.file});
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        const std::vector<uint8_t> relief = read_file_bytes(folder.path() / "bumpmap.dat");
        const std::vector<uint8_t> expected = expected_relief(picture, {});
        ASSERT_EQ(relief.size(), kSurfaceBytes);
        if (c.tolerance == 0)
            EXPECT_EQ(relief, expected);
        else
            EXPECT_LE(mean_difference(relief, expected), c.tolerance);
    }
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325;
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

// The fuzz seeds that are pictures (PNG, JPEG and GIF, plain and progressive, 16-bit, interlaced)
// keep the reliefs they had when the import read only those three formats, byte for byte: the
// FNV-1a hash of each relief, recorded then.
TEST(ImportFiles, TheSeedPicturesKeepTheirReliefs) {
    const std::pair<const char*, uint64_t> seeds[] = {
        {"gif_colour", 0x016cc2c8cea6c6b3},
        {"jpeg_colour", 0xa6e64571d3bc08f3},
        {"jpeg_grey", 0x1195dedd8768bb1c},
        {"jpeg_progressive_30_scans", 0x34dc9c51c74cab25},
        {"jpeg_progressive_by_libjpeg", 0x08b7471c1766ed25},
        {"png_grey", 0x017a46215b648b44},
        {"png_interlaced", 0xdd14fcc6528cab25},
        {"png_rgba", 0x6f140a881cc5c03f},
        {"png_rgba16", 0x13c789bb79806c05},
    };
    const TempFolder folder;
    for (const auto& [seed, hash] : seeds) {
        SCOPED_TRACE(seed);
        const RunResult run = relief_command(
            folder.path(), {"import", std::string(RELIEF_PICTURE_SEEDS) + "/" + seed, "-o", "r"});
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(fnv1a(read_file_bytes(folder.path() / "r")), hash);
    }
}

// A picture tagged with an EXIF orientation imports as it is shown: as the same pixels turned
// upright by libvips and saved untagged. Each of the eight, on a picture whose turned halves
// all differ, and a phone's usual 6 on a JPEG.
TEST(ImportFiles, APictureTaggedWithAnOrientationImportsUpright) {
    const TestPicture picture = pattern_picture(96, 60, 3);
    struct Case {
        int orientation;
        const char* saver;
    };
    const Case cases[] = {{1, ".png"},       {2, ".png"},           {3, ".png"}, {4, ".png"},
                          {5, ".png"},       {6, ".png"},           {7, ".png"}, {8, ".png"},
                          {6, ".jpg[Q=90]"}, {6, ".webp[lossless]"}};
    const TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " " + c.saver);
        const std::vector<uint8_t> tagged = vips_encode(picture, c.saver, c.orientation);
        write_file_bytes(folder.path() / "tagged", tagged);
        write_file_bytes(folder.path() / "upright.png", vips_upright_png(tagged));
        const RunResult turned =
            relief_command(folder.path(), {"import", "tagged", "-o", "turned.dat"});
        const RunResult upright =
            relief_command(folder.path(), {"import", "upright.png", "-o", "upright.dat"});
        ASSERT_EQ(turned.exit_status, 0) << turned.standard_error;
        ASSERT_EQ(upright.exit_status, 0) << upright.standard_error;
        EXPECT_EQ(read_file_bytes(folder.path() / "turned.dat"),
                  read_file_bytes(folder.path() / "upright.dat"));
    }
    // The turn is not a no-op: the picture is not the same on its side.
    write_file_bytes(folder.path() / "plain.png", vips_encode(picture, ".png"));
    ASSERT_EQ(relief_command(folder.path(), {"import", "plain.png", "-o", "plain.dat"}).exit_status,
              0);
    EXPECT_GT(mean_difference(read_file_bytes(folder.path() / "plain.dat"),
                              read_file_bytes(folder.path() / "upright.dat")),
              5);
}

// CMYK pictures are converted to sRGB through a colour profile, the one they carry or libvips's
// own: they import close to the sRGB picture they were made from. Ink is not its complement:
// taking it so leaves the darks far off.
TEST(ImportFiles, CmykPicturesImportAsTheirSrgbColours) {
    // Muted colours, well inside what ink can print.
    TestPicture picture = pattern_picture(96, 72, 3);
    for (uint8_t& sample : picture.samples8)
        sample = static_cast<uint8_t>(64 + sample / 2);
    const TempFolder folder;
    write_file_bytes(folder.path() / "rgb.png", encode_picture(picture, Format::Png));
    ASSERT_EQ(
        relief_command(folder.path(), {"import", "rgb.png", "-o", "rgb.dat", "--levels", "none"})
            .exit_status,
        0);
    const std::vector<uint8_t> expected = read_file_bytes(folder.path() / "rgb.dat");
    for (const Cmyk cmyk : {Cmyk::WithProfile, Cmyk::WithoutProfile}) {
        SCOPED_TRACE(cmyk == Cmyk::WithProfile ? "with its profile" : "without a profile");
        write_file_bytes(folder.path() / "cmyk.jpg", vips_encode(picture, ".jpg[Q=95]", 0, cmyk));
        const RunResult run = relief_command(
            folder.path(), {"import", "cmyk.jpg", "-o", "c.dat", "--levels", "none"});
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_LE(mean_difference(read_file_bytes(folder.path() / "c.dat"), expected), 2);
    }
}

// Pictures beyond the luma that LumaAverager keeps are shrunk as they are decoded where the
// loader can (JPEG by 2, 4 or 8, WebP to any scale): the relief stays that of their pixels.
TEST(ImportFiles, LargePicturesShrunkAsTheyAreDecodedGiveTheReliefOfTheirPixels) {
    TestPicture picture{4096, 3072, 1, {}, {}};
    picture.samples8.resize(std::size_t{4096} * 3072);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.samples8[static_cast<std::size_t>(y) * 4096 + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(128 + 100 * std::sin(x / 97.0) * std::cos(y / 61.0));
    }
    const std::vector<uint8_t> expected = expected_relief(picture, {});
    const TempFolder folder;
    for (const char* saver : {".jpg[Q=90]", ".webp[Q=90]"}) {
        SCOPED_TRACE(saver);
        write_file_bytes(folder.path() / "large", vips_encode(picture, saver));
        const RunResult run = relief_command(folder.path(), {"import", "large"});
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_LE(mean_difference(read_file_bytes(folder.path() / "bumpmap.dat"), expected), 1);
    }
    expect_children_within_memory_budget();
}

TEST(ImportFiles, AReliefSizedGreyPngWithoutLevelsImportsToExactlyItsBytes) {
    const TempFolder folder;
    TestPicture picture{320, 200, 1, {}, {}};
    for (int i = 0; i < 64000; ++i)
        picture.samples8.push_back(static_cast<uint8_t>((i * 7 + i / 320 * 13) % 200 + 20));
    write_file_bytes(folder.path() / "relief.png", encode_picture(picture, Format::Png));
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
    write_file_bytes(folder.path() / "deep.png", encode_picture(picture, Format::Png16));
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
    write_file_bytes(folder.path() / "wide.png", encode_picture(picture, Format::Png));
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

std::vector<uint8_t> first_part(const std::vector<uint8_t>& bytes, double part) {
    return {bytes.begin(),
            bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(bytes.size()) * part)};
}

std::vector<uint8_t> text_bytes(const std::string& text, std::size_t zeros = 0) {
    std::vector<uint8_t> out(text.begin(), text.end());
    out.resize(out.size() + zeros, 0);
    return out;
}

// The files relief import must refuse: each is one line, status 2, and no file touched. The
// hostile ones cost no more than the budget of any import (kImportDataBytes, kImportCpuSeconds):
// what they ask for is refused before any decoder takes it, or by the decoder's first error.
TEST(ImportFiles, BadAndHostilePicturesAreOneLineAndStatusTwoAndTouchNoFile) {
    const std::vector<uint8_t> whole_png = encode_picture(pattern_picture(64, 48, 3), Format::Png);
    const std::vector<uint8_t> whole_jpeg =
        encode_picture(pattern_picture(64, 48, 3), Format::Jpeg);
    const std::vector<uint8_t> whole_gif = encode_picture(pattern_picture(16, 12, 3), Format::Gif);
    const std::vector<uint8_t> whole_webp = vips_encode(pattern_picture(64, 48, 3), ".webp");
    const std::vector<uint8_t> whole_tiff =
        vips_encode(pattern_picture(64, 48, 3), ".tif[compression=deflate]");
    const std::vector<uint8_t> whole_avif = vips_encode(pattern_picture(64, 48, 3), ".avif");
    const std::vector<JpegComponent> grey(1);
    struct BadCase {
        const char* name;
        std::vector<uint8_t> bytes;  // "in"; none for the cases that make it themselves
        const char* reason;          // part of the one line
        std::function<void(const std::filesystem::path&)> make = nullptr;
    };
    const BadCase cases[] = {
        {"missing", {}, "No such file or directory", [](auto&) {}},
        {"a folder",
         {},
         "not a regular file",
         [](auto& f) { std::filesystem::create_directory(f / "in"); }},
        {"a FIFO", {}, "not a regular file", [](auto& f) { ::mkfifo((f / "in").c_str(), 0600); }},
        // Endless: refused before a byte is read.
        {"a link to a device",
         {},
         "not a regular file",
         [](auto& f) { std::filesystem::create_symlink("/dev/zero", f / "in"); }},
        {"empty", {}, "empty"},
        {"not a picture", text_bytes("hello\n"), "not a picture in a format relief reads"},
        // Formats relief no longer reads (their decoders are not ones kept for hostile files).
        {"BMP", encode_picture(pattern_picture(8, 6, 3), Format::Bmp),
         "a BMP picture, which relief does not read"},
        {"TGA", encode_picture(pattern_picture(8, 6, 3), Format::Tga), "not a picture"},
        {"PSD", encode_picture(pattern_picture(8, 6, 3), Format::Psd),
         "a Photoshop document, which relief does not read"},
        {"PPM", encode_picture(pattern_picture(8, 6, 3), Format::Pnm),
         "a PNM picture, which relief does not read"},
        {"PPM 5000 bytes short", text_bytes("P6\n256 256\n255\n", 256 * 256 * 3 - 5000),
         "a PNM picture, which relief does not read"},
        {"PNM of a 20-digit width", text_bytes("P6\n18446744073709551617 2\n255\n", 64),
         "a PNM picture, which relief does not read"},
        {"truncated PNG", first_part(whole_png, 0.5), "truncated or corrupt"},
        {"truncated JPEG", first_part(whole_jpeg, 0.6), "truncated or corrupt"},
        {"truncated GIF", first_part(whole_gif, 0.6), "truncated or corrupt"},
        {"PNG header only", png_file(64, 48, 8, 2, false, {}), "truncated or corrupt"},
        {"JPEG headers only", jpeg_headers_only(64, 48, 3, false), "truncated or corrupt"},
        {"GIF header only", gif_header_only(64, 48), "truncated or corrupt"},
        {"PNG of 100000 x 100000", png_file(100000, 100000, 8, 0, false, {}), "too large: 100000"},
        {"GIF of 40000 x 10", gif_header_only(40000, 10), "too large: 40000 x 10"},
        // Hostile: each once cost gigabytes, minutes or a crash.
        {"JPEG whose Huffman table declares 780 codes", jpeg_overfull_huffman_table(),
         "corrupt (Bogus Huffman table definition)"},
        {"progressive JPEG of 101 scans", progressive_jpeg(64, grey, 101),
         "a JPEG of more than 100 scans"},
        {"progressive CMYK JPEG headers of 8192 x 8192", jpeg_headers_only(8192, 8192, 4, true),
         "too large to decode: a progressive JPEG of 8192 x 8192 pixels needs 512 MiB"},
        {"1 x 1 PNG inflating to 64 MiB", png_file(1, 1, 8, 0, false, zlib_zeros(64u << 20)),
         "compressed pixels for 1 x 1 pixels"},
        {"interlaced 16-bit RGBA PNG of 8192 x 8192", png_file(8192, 8192, 16, 6, true, {}),
         "too large to decode: an interlaced PNG"},
        {"GIF of 8192 x 8192", gif_header_only(8192, 8192), "too large to decode: a GIF"},
        {"JPEG headers of 8192 x 8192", jpeg_headers_only(8192, 8192, 1, false),
         "truncated or corrupt"},
        {"truncated WebP", first_part(whole_webp, 0.6), "truncated or corrupt"},
        {"truncated TIFF", first_part(whole_tiff, 0.6), "truncated or corrupt"},
        {"truncated AVIF", first_part(whole_avif, 0.6), "truncated or corrupt (the file ends"},
        {"TIFF directory only", tiff_header_only(64, 48, 1, 48), "truncated or corrupt"},
        {"TIFF of 40000 x 10", tiff_header_only(40000, 10, 1, 1), "too large: 40000 x 10"},
        {"AVIF of no size", avif_boxes_only(0, 0), "corrupt or truncated (no HEIF picture size)"},
        {"AVIF boxes only", avif_boxes_only(64, 48), "truncated or corrupt"},
        {"AVIF boxes of a phone's 4032 x 3024 photo", avif_boxes_only(4032, 3024),
         "truncated or corrupt"},
        {"deflated TIFF of one strip of 8000 x 8000", tiff_header_only(8000, 8000, 8, 8000),
         "too large to decode: a TIFF strip or row of tiles of 8000 x 8000 pixels needs 184 MiB"},
        {"lossless WebP of 16384 x 16384", lossless_webp_header(16384, 16384),
         "too large to decode: a lossless, animated or transparent WebP of 16384 x 16384"},
        {"AVIF of 8000 x 8000", avif_boxes_only(8000, 8000),
         "too large to decode: an AVIF or HEIC picture of 8000 x 8000"},
    };
    const std::vector<uint8_t> existing(kSurfaceBytes, 0x5A);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        if (c.make)
            c.make(folder.path());
        else
            write_file_bytes(folder.path() / "in", c.bytes);
        write_file_bytes(folder.path() / "bumpmap.dat", existing);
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
    expect_children_within_memory_budget();
}

// The picture that once took 1.08 GB: 16-bit RGBA at 8192 x 8192, a few hundred kilobytes of
// PNG. Decoded row by row and averaged down as it comes, it is a relief at a small cost.
TEST(ImportFiles, ALargeSixteenBitPictureImportsWithinTheMemoryBudget) {
    const TempFolder folder;
    write_file_bytes(folder.path() / "large.png",
                     png_file(8192, 8192, 16, 6, false, zlib_png_zeros(8192, 8192, 8, false, 0)));
    const RunResult run = relief_command(folder.path(), {"import", "large.png"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(read_file_bytes(folder.path() / "bumpmap.dat"),
              std::vector<uint8_t>(kSurfaceBytes, 0));
    expect_children_within_memory_budget();
}

// What stands where an output goes and is not a regular file is left as it is, and the import
// refused before the picture is decoded: renaming over it would replace the entry itself.
TEST(ImportFiles, OutputsOverAnythingButARegularFileAreRefusedAndLeftAlone) {
    struct Target {
        const char* name;
        std::function<bool(const std::filesystem::path&)> make;  // false: cannot be made here
    };
    const Target targets[] = {
        {"a folder", [](auto& p) { return std::filesystem::create_directory(p); }},
        {"a FIFO", [](auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a link to a file",
         [](auto& p) {
             std::filesystem::create_symlink("victim", p);
             return true;
         }},
        // /dev/null's numbers, in the test's own folder (root only).
        {"a device",
         [](auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
    };
    for (const Target& target : targets) {
        for (const char* option : {"-o", "--preview"}) {
            SCOPED_TRACE(std::string(target.name) + " at " + option);
            const TempFolder folder;
            write_file_bytes(folder.path() / "p.png",
                             encode_picture(pattern_picture(64, 48, 3), Format::Png));
            write_file_bytes(folder.path() / "victim", {'v'});
            if (!target.make(folder.path() / "there"))
                continue;
            const auto before = std::filesystem::symlink_status(folder.path() / "there").type();
            const int files_before = count_files(folder.path());
            const RunResult run =
                relief_command(folder.path(), {"import", "p.png", option, "there"});
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_EQ(run.standard_error, "relief import: there: not a regular file\n");
            EXPECT_EQ(std::filesystem::symlink_status(folder.path() / "there").type(), before);
            EXPECT_EQ(read_file_bytes(folder.path() / "victim"), std::vector<uint8_t>{'v'});
            EXPECT_EQ(count_files(folder.path()), files_before);
        }
    }
}

TEST(ImportFiles, BadOptionsAreOneLineAndStatusTwoAndWriteNothing) {
    const TempFolder folder;
    write_file_bytes(folder.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    struct Case {
        std::vector<std::string> options;
        const char* reason;
    };
    const Case cases[] = {
        // NaN compares false with both ends of a range, and so passed the range check.
        {{"--blur", "nan"}, "--blur: Value nan is not a number"},
        {{"--blur", "-1"}, "--blur: Value -1 not in range"},
        {{"--fit", "wide"}, "--fit: wide not in {cover,contain,stretch}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> arguments = {"import", "p.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult run = relief_command(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1);
        EXPECT_NE(run.standard_error.find(c.reason), std::string::npos) << run.standard_error;
        EXPECT_EQ(count_files(folder.path()), 1);
    }
}

// An output that is the picture (by any name) or the other output is refused before anything is
// read or written, and an output that cannot be placed leaves the other one unwritten too.
TEST(ImportFiles, TheUsersFilesAreNeverReplacedByMistake) {
    const std::vector<uint8_t> photo = encode_picture(pattern_picture(64, 48, 3), Format::Png);
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"p.png", "-o", "p.png"},
         "relief import: p.png: is the picture itself; the import would replace it\n"},
        {{"p.png", "-o", "./sub/../p.png"},
         "relief import: ./sub/../p.png: is the picture itself; the import would replace it\n"},
        {{"p.png", "-o", "hard-link.dat"},
         "relief import: hard-link.dat: is the picture itself; the import would replace it\n"},
        {{"p.png", "-o", "out.dat", "--preview", "p.png"},
         "relief import: p.png: is the picture itself; the import would replace it\n"},
        {{"link.png", "--preview", "p.png"},
         "relief import: p.png: is the picture itself; the import would replace it\n"},
        {{"p.png", "-o", "out.dat", "--preview", "out.dat"},
         "relief import: out.dat: named as both the relief and the preview\n"},
        {{"p.png", "-o", "out.dat", "--preview", "sub/../out.dat"},
         "relief import: out.dat: named as both the relief and the preview\n"},
        {{"p.png", "-o", "old.dat", "--preview", "old-link.dat"},
         "relief import: old.dat: named as both the relief and the preview\n"},
        {{"p.png", "-o", "old.dat", "--preview", "no/such/folder/look.png"},
         "relief import: no/such/folder/look.png: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const TempFolder folder;
        write_file_bytes(folder.path() / "p.png", photo);
        write_file_bytes(folder.path() / "old.dat", {'o', 'l', 'd'});
        std::filesystem::create_directory(folder.path() / "sub");
        std::filesystem::create_hard_link(folder.path() / "p.png", folder.path() / "hard-link.dat");
        std::filesystem::create_symlink("p.png", folder.path() / "link.png");
        std::filesystem::create_hard_link(folder.path() / "old.dat",
                                          folder.path() / "old-link.dat");
        std::vector<std::string> arguments = {"import"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = relief_command(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.standard_error, c.said);
        EXPECT_EQ(read_file_bytes(folder.path() / "p.png"), photo);
        EXPECT_EQ(read_file_bytes(folder.path() / "old.dat"),
                  (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(count_files(folder.path()), 6);
    }
}

TEST(ImportFiles, APictureOfOneShadeIsImportedWithAWarning) {
    const TempFolder folder;
    // Black on transparent is black all over: transparent is black.
    TestPicture logo = pattern_picture(32, 24, 4);
    for (std::size_t i = 0; i < logo.samples8.size(); i += 4) {
        logo.samples8[i] = logo.samples8[i + 1] = logo.samples8[i + 2] = 0;
        logo.samples8[i + 3] = i % 12 == 0 ? 255 : 0;
    }
    write_file_bytes(folder.path() / "logo.png", encode_picture(logo, Format::Png));
    write_file_bytes(folder.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    const RunResult flat = relief_command(folder.path(), {"import", "logo.png", "-o", "flat.dat"});
    EXPECT_EQ(flat.exit_status, 0);
    EXPECT_EQ(flat.standard_error,
              "relief import: logo.png: the picture has one shade: the relief is flat\n");
    EXPECT_EQ(read_file_bytes(folder.path() / "flat.dat"), std::vector<uint8_t>(kSurfaceBytes, 0));
    const RunResult shaded = relief_command(folder.path(), {"import", "p.png"});
    EXPECT_EQ(shaded.exit_status, 0);
    EXPECT_EQ(shaded.standard_error, "");
}

// A file of a kind relief knows but does not read is named by its kind, and every command that
// takes a picture says the same of it; a file name's control characters reach no terminal.
TEST(ImportFiles, AKnownKindIsNamedAndSaidAlikeByEveryCommand) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
        bool said_alike = true;
    };
    const std::string riff_size("\x10\x00\x00\x00", 4);
    const Case cases[] = {
        {"doc.pdf", "%PDF-1.7\n", "a PDF document, which relief does not read"},
        {"clip.mp4", std::string("\x00\x00\x00\x18", 4) + "ftypisom",
         "an MP4 video, which relief does not read"},
        {"photo.jxl", std::string("\xff\x0a\x00\x00", 4), "a JPEG XL picture, which relief"},
        // Read kinds, cut short.
        {"wall.webp", "RIFF" + riff_size + "WEBPVP8L", "corrupt or truncated (no WebP header)"},
        {"photo.heic", std::string("\x00\x00\x00\x18", 4) + "ftypheic",
         "corrupt or truncated (no HEIF picture size)"},
        {"scan.tif", std::string("II*\x00", 4), "corrupt or truncated (no TIFF directory)"},
        {"logo.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "an SVG drawing, which relief does not read"},
        {"empty.png", "", "the file is empty"},
        // Of no known kind: run and record take reliefs too, and say so.
        {"notes.txt", "just words", "relief reads", false},
        {"bad\nname.png", "just words", "bad\\x0aname.png: ", false},
    };
    const TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(folder.path() / c.file, std::ios::binary) << c.bytes;
        std::string said_by_import;
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"import", c.file},
              {"run", "one", "--relief", c.file},
              {"record", "one", "-o", "x.gif", "--relief", c.file}}) {
            SCOPED_TRACE(arguments.front());
            const RunResult run = relief_command(folder.path(), arguments);
            EXPECT_EQ(run.exit_status, 2);
            const std::string prefix = "relief " + arguments.front() + ": ";
            ASSERT_EQ(run.standard_error.rfind(prefix, 0), 0u) << run.standard_error;
            const std::string said = run.standard_error.substr(prefix.size());
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            // What the commands take as a picture, they refuse alike.
            if (said_by_import.empty()) {
                said_by_import = said;
            } else if (c.said_alike) {
                EXPECT_EQ(said, said_by_import);
            }
        }
        std::filesystem::remove(folder.path() / c.file);
    }
    EXPECT_EQ(count_files(folder.path()), 0);
}

TEST(ImportFiles, AnOutputThatCannotBeWrittenLeavesNoPartialFile) {
    const TempFolder folder;
    write_file_bytes(folder.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    const RunResult run =
        relief_command(folder.path(), {"import", "p.png", "-o", "no/such/folder/out.dat"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.standard_error.find("relief import: no/such/folder/out.dat: "), std::string::npos)
        << run.standard_error;
    EXPECT_EQ(count_files(folder.path()), 1);
}

}  // namespace
}  // namespace relief::testing

// Writes the hostile pictures at full size into a folder, one file a case, for
// bench/import_cost.sh to time relief import on. Usage: write-hostile-pictures FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/hostile_pictures.h"
#include "tests/cli/test_pictures.h"

namespace {

using namespace relief::testing;

// Pairs a file name with a function that builds the file's bytes, and lets main walk a table of
// such pairs: build, write, print name and size. The table holds functions and not bytes because
// some pictures are large; each is built when its turn comes and released before the next. The
// builders are plain functions or lambdas that fix the size and kind of a shared generator.
struct Case {
    const char* file;
    std::function<std::vector<uint8_t>()> make;
};

// Gives a text header followed by a chosen number of zero bytes as samples. The short PPM gets 256
// * 256 * 3 - 5000 = 191608 of them where its header promises 196608. The 20-digit width is 2^64 +
// 1, which would wrap to 1 in 64 bits.
std::vector<uint8_t> text_bytes(const std::string& text, std::size_t zeros = 0) {
    std::vector<uint8_t> out(text.begin(), text.end());
    out.resize(out.size() + zeros, 0);
    return out;
}

// A smooth grey picture: JPEG compresses it to little, yet every block is decoded.
std::vector<uint8_t> large_baseline_jpeg() {
    TestPicture picture{8192, 8192, 1, {}, {}};
    picture.samples8.resize(8192u * 8192u);
    // Brightness rises with column plus row. The largest sum, 8191 + 8191 = 16382, divided by 64
    // gives 255, so the ramp fills the byte's range without wrapping.
    for (std::size_t i = 0; i < picture.samples8.size(); ++i)
        picture.samples8[i] = static_cast<uint8_t>((i % 8192 + i / 8192) / 64);
    return encode_picture(picture, Format::Jpeg);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-hostile-pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Missing parent folders are made too, and a folder that already exists is no error.
    std::filesystem::create_directories(folder);
    const std::vector<JpegComponent> grey(1), cmyk(4);
    // The first component is sampled twice as densely each way as the other two, the usual 4:2:0
    // layout. Lambdas in the table hold these lists by reference, so the lists must outlive the
    // loop.
    const std::vector<JpegComponent> yuv420 = {{2, 2}, {1, 1}, {1, 1}};
    const Case cases[] = {
        {"jpeg_huffman_780_codes.jpg", jpeg_overfull_huffman_table},
        {"jpeg_progressive_10000_scans_8192.jpg",
         [&] { return progressive_jpeg(8192, grey, 10000); }},
        {"jpeg_progressive_101_scans_8192.jpg", [&] { return progressive_jpeg(8192, grey, 101); }},
        {"jpeg_progressive_100_scans_8192_grey.jpg",
         [&] { return progressive_jpeg(8192, grey, 100); }},
        {"jpeg_progressive_100_scans_8192_420.jpg",
         [&] { return progressive_jpeg(8192, yuv420, 100); }},
        {"jpeg_progressive_cmyk_header_8192.jpg",
         [] { return jpeg_headers_only(8192, 8192, 4, true); }},
        {"jpeg_header_only_8192.jpg", [] { return jpeg_headers_only(8192, 8192, 3, false); }},
        {"jpeg_baseline_8192_grey.jpg", large_baseline_jpeg},
        {"png_1x1_inflating_to_2GiB.png",
         [] { return png_file(1, 1, 8, 0, false, zlib_zeros(uint64_t{2} << 30)); }},
        {"png_8192_grey_then_8GiB_more.png",
         [] {
             // The count is shifted as a 64-bit value, since 8 << 30 doesn't fit in an int.
             return png_file(8192, 8192, 8, 0, false,
                             zlib_png_zeros(8192, 8192, 1, false, uint64_t{8} << 30));
         }},
        {"png_rgba16_8192.png",
         [] {
             // Four channels of 16 bits make 8 bytes a pixel, so these rows inflate to 512 MiB.
             return png_file(8192, 8192, 16, 6, false, zlib_png_zeros(8192, 8192, 8, false, 0));
         }},
        {"png_rgba16_8192_interlaced.png",
         [] { return png_file(8192, 8192, 16, 6, true, zlib_png_zeros(8192, 8192, 8, true, 0)); }},
        {"png_rgba8_8192x6144_interlaced.png",
         [] { return png_file(8192, 6144, 8, 6, true, zlib_png_zeros(8192, 6144, 4, true, 0)); }},
        {"png_header_only_8192.png", [] { return png_file(8192, 8192, 8, 2, false, {}); }},
        {"gif_8192.gif", [] { return one_colour_gif(8192, 8192); }},
        {"gif_8192x6144.gif", [] { return one_colour_gif(8192, 6144); }},
        {"gif_header_only_8192.gif", [] { return gif_header_only(8192, 8192); }},
        {"ppm_5000_bytes_short.ppm",
         [] { return text_bytes("P6\n256 256\n255\n", 256 * 256 * 3 - 5000); }},
        {"ppm_header_only_8192.ppm", [] { return text_bytes("P6\n8192 8192\n255\n"); }},
        {"pnm_20_digit_width.ppm",
         [] { return text_bytes("P6\n18446744073709551617 2\n255\n", 64); }},
        {"tga_header_only_8192.tga",
         [] {
             return std::vector<uint8_t>{0, 0, 2, 0, 0,    0, 0,    0,  0,
                                         0, 0, 0, 0, 0x20, 0, 0x20, 24, 0};
         }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = c.make();
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The
        // temporary stream is closed at the end of this statement, before the size is printed.
        std::ofstream(folder / c.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::printf("%s %zu\n", c.file, bytes.size());
    }
    return 0;
}

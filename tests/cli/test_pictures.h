#pragma once
// Pictures for the import tests, encoded in each format the command reads: stb_image_write for
// PNG, BMP, TGA and JPEG, libpng for 16-bit PNG, small writers here for GIF, PSD and PNM, and
// libvips's savers for WebP, TIFF and AVIF, and for what a picture carries (orientation, CMYK).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/import/import_core.h"

namespace relief::testing {

// A picture as raw interleaved samples (8 or 16 bits).
struct TestPicture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> samples8;
    std::vector<uint16_t> samples16;
    cli::PictureView view() const;
};

enum class Format { Png, Png16, Jpeg, Bmp, Tga, Gif, Psd, Pnm };

// The file's bytes. Gif takes 1 or 3 channels of at most 256 colours; Pnm 1 or 3 channels;
// Png16 16-bit samples.
std::vector<uint8_t> encode_picture(const TestPicture& picture, Format format);

// The picture saved by libvips as its saver for suffix says (".webp[lossless]", ".tif",
// ".avif", ".jpg[Q=95]"), tagged with an EXIF orientation when one is given, and in CMYK (with
// libvips's CMYK profile embedded or not) when cmyk says so.
enum class Cmyk { No, WithProfile, WithoutProfile };
std::vector<uint8_t> vips_encode(const TestPicture& picture, const std::string& suffix,
                                 int orientation = 0, Cmyk cmyk = Cmyk::No);

// The pixels of an encoded picture as libvips shows it upright (its orientation applied), as a
// plain PNG: what a picture tagged with an orientation must import as.
std::vector<uint8_t> vips_upright_png(const std::vector<uint8_t>& encoded);

// A picture whose samples tell channels, rows and columns apart: red rises along a row, green
// down a column, blue alternates in a checker, alpha falls along the diagonal.
TestPicture pattern_picture(int width, int height, int channels);

}  // namespace relief::testing

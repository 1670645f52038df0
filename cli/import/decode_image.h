#pragma once
// Decoding a picture file's bytes into its luma with libvips: PNG, JPEG, GIF (its first frame),
// WebP, TIFF (its first picture) and HEIF (AVIF, HEIC), upright as its EXIF orientation says,
// in sRGB when it carries a colour profile or is CMYK. The header is checked first
// (read_picture_header), each picture is decoded once, from the top down a strip at a time, by
// the format's own loader (never one libvips guesses), shrunk as it is decoded where the loader
// can, and the first error ends the decoding: a truncated or corrupt file is refused, not
// imported with made-up pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

// The picture's luma for the given fit (LumaAverager), or nothing with a one-line reason in
// error ("not a picture in a format relief reads (...)", "truncated or corrupt (the file ends
// early)", "too large: 100000 x 100000 pixels (...)").
std::optional<LumaPicture> decode_luma(std::span<const uint8_t> bytes, Fit fit, std::string& error);

}  // namespace relief::cli

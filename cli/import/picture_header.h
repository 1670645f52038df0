#pragma once
// What a picture file's header says, read before any decoder sees the file: its format, its
// size, and the most memory its decoder will hold at once. A picture whose numbers are beyond
// the limits below is refused here, so that no decoder ever takes the memory or the time a
// hostile header asks for.
//
// The formats are those the command decodes with libvips's own loaders, each known by its first
// bytes: PNG, JPEG, GIF, WebP, TIFF and HEIF (AVIF and HEIC). The loaders libvips itself marks
// untrusted (SVG, JPEG XL, PDF, the ImageMagick and PPM loaders...) are not among them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace relief::cli {

enum class PictureFormat { Png, Jpeg, Gif, Webp, Tiff, Heif };

inline constexpr int kMaxPictureSide = 1 << 15;
// Rows decoded one after another, or shrunk as they are decoded, cost next to nothing: the
// number of pixels bounds the time only (a few seconds at most).
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;  // 16384 x 16384
// What a decoder may hold at once: a progressive JPEG's coefficients, an interlaced PNG's
// pixels, a GIF's canvas, a HEIF picture whole, a lossless WebP's pixels. With what relief
// holds itself, an import stays within 100 MB.
inline constexpr uint64_t kMaxDecoderBytes = uint64_t{64} << 20;
// libheif decodes a picture whole, and the photos phones take are HEIC or AVIF: 100 MiB takes
// them up to 16 million pixels (a 4032 x 3024 photo needs 76 MiB, about 120 MB in all).
inline constexpr uint64_t kMaxHeifDecoderBytes = uint64_t{100} << 20;
// A progressive JPEG takes a pass over its coefficients per scan; encoders write about ten.
inline constexpr int kMaxJpegScans = 100;

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
    uint64_t decoder_bytes = 0;  // held at once while decoding, beyond a few rows
};

// The size checks every format shares, and the page's for the pictures its browser decoded:
// false with the reason in error ("too large: 100000 x 100000 pixels (...)", "corrupt (no
// pixels)").
bool picture_size_within_limits(uint64_t width, uint64_t height, std::string& error);

// The format whose first bytes these are, or nothing.
std::optional<PictureFormat> picture_format(std::span<const uint8_t> bytes);

// The format's name with its article, as refusals say it: "a PNG picture", "an AVIF or HEIC
// picture".
const char* picture_kind(PictureFormat format);

// The header, when the picture is one the command reads and is within the limits; nothing
// otherwise, with a one-line reason in error (unread_file_reason's, "too large: 100000 x 100000
// pixels (...)", "corrupt (...)").
std::optional<PictureHeader> read_picture_header(std::span<const uint8_t> bytes,
                                                 std::string& error);

}  // namespace relief::cli

#pragma once
// What a picture file's header says, read before any decoder sees the file: its format, its
// size, and the most memory its decoder will hold at once. A picture whose numbers are beyond
// the limits below is refused here, so that no decoder ever takes the memory or the time a
// hostile header asks for.
//
// The formats are those the command decodes with libvips's own loaders: PNG, JPEG and GIF, each
// known by its first bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace relief::cli {

enum class PictureFormat { Png, Jpeg, Gif };

inline constexpr int kMaxPictureSide = 1 << 15;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;  // 8192 x 8192
// What a decoder may hold at once: a progressive JPEG's coefficients, an interlaced PNG's
// pixels, a GIF's canvas. Rows that are decoded one after another cost next to nothing.
inline constexpr uint64_t kMaxDecoderBytes = uint64_t{192} << 20;
// A progressive JPEG takes a pass over its coefficients per scan; encoders write about ten.
inline constexpr int kMaxJpegScans = 100;

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
    uint64_t decoder_bytes = 0;  // held at once while decoding, beyond a few rows
};

// The format whose first bytes these are, or nothing.
std::optional<PictureFormat> picture_format(std::span<const uint8_t> bytes);

// The header, when the picture is one the command reads and is within the limits; nothing
// otherwise, with a one-line reason in error (unread_file_reason's, "too large: 100000 x 100000
// pixels (...)", "corrupt (...)").
std::optional<PictureHeader> read_picture_header(std::span<const uint8_t> bytes,
                                                 std::string& error);

}  // namespace relief::cli

#pragma once
// The screen as one image of the kitty graphics protocol: every pixel through the palette to
// 24-bit RGB, deflated with zlib, in base64, sent in chunks of at most 4096 base64 bytes and
// placed over the picture's cells, which the terminal scales it into. Every frame is sent whole
// under the same image and placement id, so each one replaces the last and only one image ever
// exists. The frame sits inside synchronized-output mode 2026, as the half-block frames do.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/terminal/picture_fit.h"
#include "support/vga_colour.h"

namespace relief {

// The id of the picture's image and of its one placement. An image of another program with
// the same id would be replaced; the alternate screen keeps the picture away from the shell's.
inline constexpr uint32_t kKittyImageId = 7086;
inline constexpr uint32_t kKittyPlacementId = 1;

// Base64 bytes in every chunk but the last: 3072 payload bytes, so only the last has padding.
inline constexpr std::size_t kKittyChunkBytes = 4096;

// Ends whatever graphics command a cut-short frame left open: an Esc \ ends a command cut in
// the middle, and an empty final chunk (m=0) ends a chunked transfer cut between two chunks.
// Where nothing was open, both are errors the terminal keeps quiet about (q=2).
inline constexpr char kKittyEndCutShortFrame[] = "\x1b\\\x1b_Gm=0,q=2;\x1b\\";
// Deletes the picture's image and frees its data.
inline constexpr char kKittyDeletePicture[] = "\x1b_Ga=d,d=I,i=7086,q=2\x1b\\";

// How a frame starts: plainly, or first ending a frame that was cut short (after a resize or a
// resume dropped the rest of one).
enum class KittyFrameStart : bool { Clean, AfterCutShortFrame };

// Bytes write_kitty_frame may need for a payload of this many bytes, at most.
std::size_t kitty_frame_capacity(std::size_t payload_bytes);

// Writes into out (kitty_frame_capacity bytes) the frame that shows payload, a zlib stream of
// width x height RGB pixels, at the fit's cells, and returns how many bytes it wrote.
std::size_t write_kitty_frame(std::span<const uint8_t> payload, int width, int height,
                              const PictureFit& fit, KittyFrameStart start, std::span<char> out);

// Writes the base64 form of bytes (RFC 4648, padded) into out (4 bytes per 3, rounded up) and
// returns how many it wrote.
std::size_t write_base64(std::span<const uint8_t> bytes, char* out);

class KittyFrameEncoder {
  public:
    // Sizes every buffer for a screen of width x height indices; the only allocations.
    KittyFrameEncoder(int width, int height);
    ~KittyFrameEncoder();
    KittyFrameEncoder(const KittyFrameEncoder&) = delete;
    KittyFrameEncoder& operator=(const KittyFrameEncoder&) = delete;

    // The frame for a screen of width x height palette indices, row by row; the bytes stay
    // valid until the next call.
    std::span<const char> encode(std::span<const uint8_t> screen,
                                 const std::array<Rgb, 256>& colours, const PictureFit& fit,
                                 KittyFrameStart start);
    // The deflated size of the last frame's pixels.
    std::size_t compressed_bytes() const { return compressed_bytes_; }

  private:
    struct Deflater;

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Deflater> deflater_;
    std::vector<uint8_t> rgb_;
    std::vector<uint8_t> compressed_;
    std::vector<char> frame_;
    std::size_t compressed_bytes_ = 0;
};

}  // namespace relief

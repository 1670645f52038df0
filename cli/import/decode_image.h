#pragma once
// Decoding a picture file's bytes with stb_image: PNG (8 and 16 bits), JPEG, BMP, GIF (its first
// frame), TGA, PSD and PNM. The header is read first, and a picture larger than the limits below
// is refused before any pixel memory is taken.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

inline constexpr int kMaxPictureSide = 1 << 15;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;  // 8192 x 8192

// A decoded picture, its samples owned here.
class DecodedPicture {
  public:
    const PictureView& view() const { return view_; }

  private:
    friend std::optional<DecodedPicture> decode_image(std::span<const uint8_t>, std::string&);
    struct Free {
        void operator()(void* samples) const;
    };
    std::unique_ptr<void, Free> samples_;
    PictureView view_;
};

// Whether the bytes start like a picture stb_image can read (only the header is looked at).
bool looks_like_image(std::span<const uint8_t> bytes);

// The picture, or nothing with a one-line reason in error ("not a picture stb_image reads",
// "truncated or corrupt: ...", "too large: 100000 x 100000 pixels").
std::optional<DecodedPicture> decode_image(std::span<const uint8_t> bytes, std::string& error);

}  // namespace relief::cli

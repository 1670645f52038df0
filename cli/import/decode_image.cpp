#include "cli/import/decode_image.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <vector>

namespace relief::cli {

void DecodedPicture::Free::operator()(void* samples) const {
    stbi_image_free(samples);
}

namespace {

// stb_image takes an int for the length; the input file reader caps files well below it.
int length_of(std::span<const uint8_t> bytes) {
    return bytes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                            : static_cast<int>(bytes.size());
}

bool too_large(int width, int height) {
    return width > kMaxPictureSide || height > kMaxPictureSide ||
           int64_t{width} * height > kMaxPicturePixels;
}

std::string too_large_reason(int width, int height) {
    return "too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels (at most " + std::to_string(kMaxPicturePixels / 1'000'000) +
           " million, no side over " + std::to_string(kMaxPictureSide) + ")";
}

bool png_signature(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// Except for PNG, whose decoder checks its data, stb_image reads zeros past the end of a short
// file and gives a picture anyway. A picture read whole never looks past its end, so decoding
// it once more with other bytes after it must give the same samples; a truncated one picks them
// up and differs.
bool reads_past_its_end(std::span<const uint8_t> bytes, bool sixteen, const void* samples,
                        std::size_t sample_bytes) {
    std::vector<uint8_t> padded(bytes.begin(), bytes.end());
    padded.resize(bytes.size() + 4096, 0xA5);
    const int length = length_of(padded);
    int w = 0, h = 0, c = 0;
    void* again =
        sixteen ? static_cast<void*>(stbi_load_16_from_memory(padded.data(), length, &w, &h, &c, 0))
                : static_cast<void*>(stbi_load_from_memory(padded.data(), length, &w, &h, &c, 0));
    const bool differs = again == nullptr || std::memcmp(again, samples, sample_bytes) != 0;
    stbi_image_free(again);
    return differs;
}

}  // namespace

bool looks_like_image(std::span<const uint8_t> bytes) {
    int width = 0, height = 0, channels = 0;
    return !bytes.empty() &&
           stbi_info_from_memory(bytes.data(), length_of(bytes), &width, &height, &channels) != 0;
}

std::optional<DecodedPicture> decode_image(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    const int length = length_of(bytes);
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        const char* reason = stbi_failure_reason();
        const std::string why = reason != nullptr ? reason : "unknown";
        if (png_signature(bytes) && bytes.size() >= 24) {
            // stb_image turns down a PNG it thinks too large as if it were no PNG at all.
            auto be32 = [&](std::size_t at) {
                return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                       uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
            };
            width = static_cast<int>(std::min<uint32_t>(be32(16), INT_MAX));
            height = static_cast<int>(std::min<uint32_t>(be32(20), INT_MAX));
            if (too_large(width, height)) {
                error = too_large_reason(width, height);
                return std::nullopt;
            }
        }
        if (why == "unknown image type" && !png_signature(bytes))
            error = "not a picture in a format relief reads (PNG, JPEG, BMP, GIF, TGA, PSD, PNM)";
        else
            error = "truncated or corrupt (" + why + ")";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) {
        error = "corrupt (no pixels)";
        return std::nullopt;
    }
    if (too_large(width, height)) {
        error = too_large_reason(width, height);
        return std::nullopt;
    }
    DecodedPicture picture;
    const bool sixteen = stbi_is_16_bit_from_memory(bytes.data(), length) != 0;
    int w = 0, h = 0, c = 0;
    void* samples =
        sixteen ? static_cast<void*>(stbi_load_16_from_memory(bytes.data(), length, &w, &h, &c, 0))
                : static_cast<void*>(stbi_load_from_memory(bytes.data(), length, &w, &h, &c, 0));
    if (samples == nullptr) {
        const char* reason = stbi_failure_reason();
        error =
            std::string("truncated or corrupt (") + (reason != nullptr ? reason : "unknown") + ")";
        return std::nullopt;
    }
    picture.samples_.reset(samples);
    const std::size_t sample_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                     static_cast<std::size_t>(c) * (sixteen ? 2 : 1);
    if (!png_signature(bytes) && reads_past_its_end(bytes, sixteen, samples, sample_bytes)) {
        error = "truncated (the file ends before its pixels do)";
        return std::nullopt;
    }
    picture.view_.width = w;
    picture.view_.height = h;
    picture.view_.channels = c;
    if (sixteen)
        picture.view_.samples16 = static_cast<const uint16_t*>(samples);
    else
        picture.view_.samples8 = static_cast<const uint8_t*>(samples);
    return picture;
}

}  // namespace relief::cli

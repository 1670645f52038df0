/*
 * Turns a picture file held in memory into samples of 8 or 16 bits by way of stb_image.
 * decode_image reads the header first and refuses by size before any pixel is decoded, then loads
 * at the file's own depth. The DecodedPicture it returns owns the sample buffer, and its view
 * points into that buffer.
 */
#include "cli/decode_image.h"

#include <stb/stb_image.h>

#include <climits>

namespace relief::cli {

void DecodedPicture::Free::operator()(void* samples) const {
    stbi_image_free(samples);
}

namespace {

// stb_image takes an int for the length; the input file reader caps files well below it.
int length_of(std::span<const uint8_t> bytes) {
    // Clamped, since a plain cast of a larger size would not keep its value: 3221225472 bytes
    // would become -1073741824.
    return bytes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                            : static_cast<int>(bytes.size());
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
        // stb_image says "too large" for a side over STBI_MAX_DIMENSIONS.
        if (why == "too large")
            error = "too large: a side over " + std::to_string(kMaxPictureSide) + " pixels";
        else if (why == "unknown image type")
            error = "not a picture in a format relief reads (PNG, JPEG, BMP, GIF, TGA, PSD, PNM)";
        else
            error = "truncated or corrupt (" + why + ")";
        return std::nullopt;
    }
    // The product is taken in 64 bits because two sides can overflow an int: 65536 x 65536 is
    // 4294967296.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        int64_t{width} * height > kMaxPicturePixels) {
        error = "too large: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (at most " + std::to_string(kMaxPicturePixels / 1'000'000) +
                " million, no side over " + std::to_string(kMaxPictureSide) + ")";
        return std::nullopt;
    }
    DecodedPicture picture;
    const bool sixteen = stbi_is_16_bit_from_memory(bytes.data(), length) != 0;
    int w = 0, h = 0, c = 0;
    // The last argument, 0, asks for no conversion, so c is the file's own channel count and the
    // samples are interleaved by it.
    void* samples =
        sixteen ? static_cast<void*>(stbi_load_16_from_memory(bytes.data(), length, &w, &h, &c, 0))
                : static_cast<void*>(stbi_load_from_memory(bytes.data(), length, &w, &h, &c, 0));
    if (samples == nullptr) {
        const char* reason = stbi_failure_reason();
        error =
            std::string("truncated or corrupt (") + (reason != nullptr ? reason : "unknown") + ")";
        return std::nullopt;
    }
    // The buffer is owned from here on. The view below only borrows it, so exactly one of samples8
    // and samples16 is set and neither may be freed.
    picture.samples_.reset(samples);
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

#include "cli/import/picture_header.h"

#include <algorithm>
#include <array>

#include "cli/import/file_kind.h"

namespace relief::cli {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool starts_with(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

uint32_t be16(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t{b[at]} << 8 | b[at + 1];
}
uint32_t be32(std::span<const uint8_t> b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}
uint32_t le16(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t{b[at + 1]} << 8 | b[at];
}

// Whether the PNG chunk at at is of the given type.
bool chunk_is(std::span<const uint8_t> b, std::size_t at, const char (&type)[5]) {
    return std::equal(type, type + 4, b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

uint64_t mib(uint64_t bytes) {
    return (bytes + (uint64_t{1} << 20) - 1) >> 20;
}

// The size checks every format shares; false with the reason in error.
bool size_within_limits(uint64_t width, uint64_t height, std::string& error) {
    if (width == 0 || height == 0) {
        error = "corrupt (no pixels)";
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > static_cast<uint64_t>(kMaxPicturePixels)) {
        error = "too large: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (at most " + std::to_string(kMaxPicturePixels / 1'000'000) +
                " million, no side over " + std::to_string(kMaxPictureSide) + ")";
        return false;
    }
    return true;
}

bool decoder_memory_within_limit(const PictureHeader& header, const char* what,
                                 std::string& error) {
    if (header.decoder_bytes <= kMaxDecoderBytes)
        return true;
    error = std::string("too large to decode: ") + what + " of " + std::to_string(header.width) +
            " x " + std::to_string(header.height) + " pixels needs " +
            std::to_string(mib(header.decoder_bytes)) + " MiB at once (at most " +
            std::to_string(mib(kMaxDecoderBytes)) + ")";
    return false;
}

// PNG: IHDR, then chunks up to IEND. What is past the bytes at hand is left for the decoder to
// find missing.
std::optional<PictureHeader> png_header(std::span<const uint8_t> b, std::string& error) {
    constexpr std::size_t kIhdrEnd = 8 + 8 + 13 + 4;
    if (b.size() < kIhdrEnd || be32(b, 8) != 13 || !chunk_is(b, 8, "IHDR")) {
        error = "corrupt or truncated (no PNG header)";
        return std::nullopt;
    }
    const uint64_t width = be32(b, 16);
    const uint64_t height = be32(b, 20);
    if (!size_within_limits(width, height, error))
        return std::nullopt;
    const unsigned depth = b[24];
    const unsigned colour_type = b[25];
    const bool interlaced = b[28] != 0;
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int channels = colour_type < 7 ? kChannels[colour_type] : 0;
    if (channels == 0 || depth == 0 || depth > 16) {
        error = "corrupt (a PNG colour type or depth that does not exist)";
        return std::nullopt;
    }
    bool transparency = false;
    uint64_t compressed = 0;
    for (std::size_t at = kIhdrEnd; at + 8 <= b.size();) {
        const uint64_t length = be32(b, at);
        compressed += chunk_is(b, at, "IDAT") ? length : 0;
        transparency = transparency || chunk_is(b, at, "tRNS");
        if (chunk_is(b, at, "IEND"))
            break;
        at += 12 + length;
    }
    // Filtered rows: a filter byte and the packed samples of each row, in each pass when
    // interlaced (Adam7).
    const uint64_t bits_per_pixel = static_cast<uint64_t>(channels) * depth;
    auto row_bytes = [&](uint64_t pixels) { return 1 + (pixels * bits_per_pixel + 7) / 8; };
    uint64_t raw = 0;
    if (!interlaced) {
        raw = height * row_bytes(width);
    } else {
        struct Pass {
            uint64_t x0, y0, dx, dy;
        };
        static constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const Pass& p : kPasses) {
            const uint64_t columns = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
            const uint64_t rows = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
            raw += columns > 0 ? rows * row_bytes(columns) : 0;
        }
    }
    // Deflate's worst case is a little over its input; twice it and a page is beyond any
    // encoder. More is data past the pixels, which the decoder would inflate all the same.
    if (compressed > 2 * raw + 4096) {
        error = "corrupt (" + std::to_string(compressed) + " bytes of compressed pixels for " +
                std::to_string(width) + " x " + std::to_string(height) + " pixels)";
        return std::nullopt;
    }
    PictureHeader header{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height), 0};
    if (interlaced) {
        // Interlaced rows are decoded into the whole picture, expanded to 8 or 16 bits a sample
        // and to colour for a palette; transparency adds an alpha channel.
        const uint64_t decoded_channels =
            (colour_type == 3 ? 3 : static_cast<uint64_t>(channels)) +
            (transparency && (colour_type == 0 || colour_type == 2 || colour_type == 3) ? 1 : 0);
        header.decoder_bytes = width * height * decoded_channels * (depth == 16 ? 2 : 1);
    }
    if (!decoder_memory_within_limit(header, "an interlaced PNG", error))
        return std::nullopt;
    return header;
}

bool is_start_of_frame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The position of the marker that ends the entropy-coded data from at: an 0xFF that is neither
// a stuffed 0xFF 0x00 nor a restart marker.
std::size_t end_of_entropy_data(std::span<const uint8_t> b, std::size_t at) {
    while (at + 1 < b.size()) {
        if (b[at] == 0xFF && b[at + 1] != 0x00 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7))
            return at;
        ++at;
    }
    return b.size();
}

// JPEG: the markers from SOI to EOI, counting the scans and reading the frame header.
std::optional<PictureHeader> jpeg_header(std::span<const uint8_t> b, std::string& error) {
    int scans = 0;
    bool have_frame = false;
    bool progressive = false;
    uint64_t width = 0, height = 0, coefficient_bytes = 0;
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) {  // stray bytes: the decoder skips them, or refuses the file
            ++at;
            continue;
        }
        const uint8_t marker = b[at + 1];
        at += 2;
        if (marker == 0xFF) {  // fill byte
            --at;
            continue;
        }
        if (marker == 0xD9)  // EOI
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > b.size())
            break;
        const std::size_t length = be16(b, at);
        if (length < 2 || at + length > b.size())
            break;
        const std::span<const uint8_t> segment = b.subspan(at + 2, length - 2);
        at += length;
        if (is_start_of_frame(marker) && !have_frame) {
            if (segment.size() < 6 || segment.size() < 6 + 3 * std::size_t{segment[5]}) {
                error = "corrupt (a JPEG frame header cut short)";
                return std::nullopt;
            }
            have_frame = true;
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            height = be16(segment, 1);
            width = be16(segment, 3);
            const int components = segment[5];
            uint64_t h_max = 1, v_max = 1;
            for (int c = 0; c < components; ++c) {
                const uint8_t sampling = segment[7 + 3 * static_cast<std::size_t>(c)];
                h_max = std::max<uint64_t>(h_max, sampling >> 4);
                v_max = std::max<uint64_t>(v_max, sampling & 15);
            }
            // The decoder keeps every coefficient of a progressive picture: 64 of 2 bytes a
            // block, a component's blocks rounded up to whole groups of its sampling.
            for (int c = 0; c < components; ++c) {
                const uint8_t sampling = segment[7 + 3 * static_cast<std::size_t>(c)];
                const uint64_t h = std::max(1, sampling >> 4);
                const uint64_t v = std::max(1, sampling & 15);
                const uint64_t columns =
                    ((width * h + h_max * 8 - 1) / (h_max * 8) + h - 1) / h * h;
                const uint64_t rows = ((height * v + v_max * 8 - 1) / (v_max * 8) + v - 1) / v * v;
                coefficient_bytes += columns * rows * 128;
            }
        }
        if (marker == 0xDA) {  // SOS: its entropy-coded data follows
            if (++scans > kMaxJpegScans) {
                error = "corrupt (a JPEG of more than " + std::to_string(kMaxJpegScans) + " scans)";
                return std::nullopt;
            }
            at = end_of_entropy_data(b, at);
        }
    }
    if (!have_frame) {
        error = "corrupt or truncated (no JPEG frame header)";
        return std::nullopt;
    }
    if (!size_within_limits(width, height, error))
        return std::nullopt;
    PictureHeader header{PictureFormat::Jpeg, static_cast<int>(width), static_cast<int>(height),
                         progressive ? coefficient_bytes : 0};
    if (!decoder_memory_within_limit(header, "a progressive JPEG", error))
        return std::nullopt;
    return header;
}

// GIF: the logical screen, and the first image's place on it, which can reach past it.
std::optional<PictureHeader> gif_header(std::span<const uint8_t> b, std::string& error) {
    if (b.size() < 13) {
        error = "corrupt or truncated (no GIF header)";
        return std::nullopt;
    }
    uint64_t width = le16(b, 6);
    uint64_t height = le16(b, 8);
    std::size_t at = 13;
    if ((b[10] & 0x80) != 0)
        at += 3u << ((b[10] & 7) + 1);
    while (at < b.size()) {
        if (b[at] == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
            at += 2;
            while (at < b.size() && b[at] != 0)
                at += 1 + std::size_t{b[at]};
            ++at;
        } else if (b[at] == 0x2C && at + 9 < b.size()) {
            width = std::max<uint64_t>(width, le16(b, at + 1) + uint64_t{le16(b, at + 5)});
            height = std::max<uint64_t>(height, le16(b, at + 3) + uint64_t{le16(b, at + 7)});
            break;
        } else {
            break;
        }
    }
    if (!size_within_limits(width, height, error))
        return std::nullopt;
    // The decoder draws the frame onto a canvas of 4 bytes a pixel.
    const PictureHeader header{PictureFormat::Gif, static_cast<int>(width),
                               static_cast<int>(height), width * height * 4};
    if (!decoder_memory_within_limit(header, "a GIF", error))
        return std::nullopt;
    return header;
}

}  // namespace

std::optional<PictureFormat> picture_format(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
    static constexpr std::array<uint8_t, 6> kGif87 = {'G', 'I', 'F', '8', '7', 'a'};
    static constexpr std::array<uint8_t, 6> kGif89 = {'G', 'I', 'F', '8', '9', 'a'};
    if (starts_with(bytes, kPngSignature))
        return PictureFormat::Png;
    if (starts_with(bytes, kJpeg))
        return PictureFormat::Jpeg;
    if (starts_with(bytes, kGif87) || starts_with(bytes, kGif89))
        return PictureFormat::Gif;
    return std::nullopt;
}

std::optional<PictureHeader> read_picture_header(std::span<const uint8_t> bytes,
                                                 std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    const std::optional<PictureFormat> format = picture_format(bytes);
    if (!format) {
        error = unread_file_reason(bytes);
        return std::nullopt;
    }
    switch (*format) {
        case PictureFormat::Png:
            return png_header(bytes, error);
        case PictureFormat::Jpeg:
            return jpeg_header(bytes, error);
        case PictureFormat::Gif:
            return gif_header(bytes, error);
    }
    return std::nullopt;
}

}  // namespace relief::cli

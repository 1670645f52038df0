#include "cli/import/picture_header.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/import/file_kind.h"

namespace relief::cli {

bool picture_size_within_limits(uint64_t width, uint64_t height, std::string& error) {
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

namespace {

using namespace std::string_view_literals;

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
uint32_t le24(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t{b[at + 2]} << 16 | le16(b, at);
}
uint32_t le32(std::span<const uint8_t> b, std::size_t at) {
    return le16(b, at + 2) << 16 | le16(b, at);
}
uint64_t be64(std::span<const uint8_t> b, std::size_t at) {
    return uint64_t{be32(b, at)} << 32 | be32(b, at + 4);
}

bool has_text_at(std::span<const uint8_t> b, std::size_t at, std::string_view text) {
    return b.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char t, uint8_t c) { return static_cast<uint8_t>(t) == c; });
}

// Whether the PNG chunk at at is of the given type.
bool chunk_is(std::span<const uint8_t> b, std::size_t at, const char (&type)[5]) {
    return std::equal(type, type + 4, b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

uint64_t mib(uint64_t bytes) {
    return (bytes + (uint64_t{1} << 20) - 1) >> 20;
}

bool decoder_memory_within_limit(const PictureHeader& header, const char* what, std::string& error,
                                 uint64_t limit = kMaxDecoderBytes) {
    if (header.decoder_bytes <= limit)
        return true;
    error = std::string("too large to decode: ") + what + " of " + std::to_string(header.width) +
            " x " + std::to_string(header.height) + " pixels needs " +
            std::to_string(mib(header.decoder_bytes)) + " MiB at once (at most " +
            std::to_string(mib(limit)) + ")";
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
    if (!picture_size_within_limits(width, height, error))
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
    if (!picture_size_within_limits(width, height, error))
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
    if (!picture_size_within_limits(width, height, error))
        return std::nullopt;
    // The decoder draws the frame onto a canvas of 4 bytes a pixel, and keeps a copy of the
    // frame's indices: 4.8 bytes a pixel measured on a 4096 x 4096 GIF.
    const PictureHeader header{PictureFormat::Gif, static_cast<int>(width),
                               static_cast<int>(height), width * height * 5};
    if (!decoder_memory_within_limit(header, "a GIF", error))
        return std::nullopt;
    return header;
}

// WebP: the first chunk (VP8, VP8L or VP8X) gives the size. A lossy picture is decoded row by
// row, shrunk as it is (decode_luma asks for it); a lossless one, an animation and an alpha
// plane are decoded whole first, at 4 bytes a pixel.
std::optional<PictureHeader> webp_header(std::span<const uint8_t> b, std::string& error) {
    uint64_t width = 0, height = 0;
    bool whole = false;
    if (has_text_at(b, 12, "VP8 ") && b.size() >= 30 && b[23] == 0x9d && b[24] == 0x01 &&
        b[25] == 0x2a) {
        width = le16(b, 26) & 0x3fff;
        height = le16(b, 28) & 0x3fff;
    } else if (has_text_at(b, 12, "VP8L") && b.size() >= 25 && b[20] == 0x2f) {
        const uint32_t bits = le32(b, 21);
        width = (bits & 0x3fff) + 1;
        height = ((bits >> 14) & 0x3fff) + 1;
        whole = true;
    } else if (has_text_at(b, 12, "VP8X") && b.size() >= 30) {
        constexpr uint8_t kAlpha = 0x10, kAnimation = 0x02;
        whole = (b[20] & (kAlpha | kAnimation)) != 0;
        width = uint64_t{le24(b, 24)} + 1;
        height = uint64_t{le24(b, 27)} + 1;
        for (std::size_t at = 30; at + 8 <= b.size() && !whole;
             at += 8 + ((uint64_t{le32(b, at + 4)} + 1) & ~uint64_t{1}))
            whole = has_text_at(b, at, "VP8L");
    } else {
        error = "corrupt or truncated (no WebP header)";
        return std::nullopt;
    }
    if (!picture_size_within_limits(width, height, error))
        return std::nullopt;
    const PictureHeader header{PictureFormat::Webp, static_cast<int>(width),
                               static_cast<int>(height), whole ? width * height * 4 : 0};
    if (!decoder_memory_within_limit(header, "a lossless, animated or transparent WebP", error))
        return std::nullopt;
    return header;
}

// TIFF (and BigTIFF): the first directory, the picture libvips reads. A compressed strip or a
// row of tiles is decoded whole; uncompressed strips are read a few rows at a time.
std::optional<PictureHeader> tiff_header(std::span<const uint8_t> b, std::string& error) {
    const bool little = b[0] == 'I';
    const bool big_tiff = b[little ? 2 : 3] == 43;
    auto u16 = [&](std::size_t at) -> uint64_t { return little ? le16(b, at) : be16(b, at); };
    auto u32 = [&](std::size_t at) -> uint64_t { return little ? le32(b, at) : be32(b, at); };
    auto u64 = [&](std::size_t at) -> uint64_t {
        return little ? u32(at + 4) << 32 | u32(at) : be64(b, at);
    };
    const std::size_t entry_bytes = big_tiff ? 20 : 12;
    const std::size_t count_bytes = big_tiff ? 8 : 2;
    const uint64_t directory = b.size() >= 16 ? (big_tiff ? u64(8) : u32(4)) : 0;
    if (directory < 8 || directory > b.size() - count_bytes) {
        error = "corrupt or truncated (no TIFF directory)";
        return std::nullopt;
    }
    const std::size_t first = static_cast<std::size_t>(directory);
    const uint64_t entries = big_tiff ? u64(first) : u16(first);
    uint64_t width = 0, height = 0, bits = 1, samples = 1, compression = 1;
    uint64_t rows_per_strip = UINT32_MAX, tile_width = 0, tile_height = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        const std::size_t at = first + count_bytes + static_cast<std::size_t>(i) * entry_bytes;
        if (at + entry_bytes > b.size())
            break;
        const uint64_t tag = u16(at), type = u16(at + 2);
        const std::size_t value = at + (big_tiff ? 12 : 8);
        const uint64_t count = big_tiff ? u64(at + 4) : u32(at + 4);
        // SHORT, LONG or LONG8; a list of several (bits per sample) is given by its first.
        const uint64_t size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (size == 0 || count == 0)
            continue;
        std::size_t where = value;
        if (count * size > (big_tiff ? 8u : 4u)) {
            const uint64_t offset = big_tiff ? u64(value) : u32(value);
            if (offset > b.size() - size)
                continue;
            where = static_cast<std::size_t>(offset);
        }
        const uint64_t v = size == 2 ? u16(where) : size == 4 ? u32(where) : u64(where);
        switch (tag) {
            case 256:
                width = v;
                break;
            case 257:
                height = v;
                break;
            case 258:
                bits = v;
                break;
            case 259:
                compression = v;
                break;
            case 277:
                samples = v;
                break;
            case 278:
                rows_per_strip = v;
                break;
            case 322:
                tile_width = v;
                break;
            case 323:
                tile_height = v;
                break;
            default:
                break;
        }
    }
    if (!picture_size_within_limits(width, height, error))
        return std::nullopt;
    if (bits == 0 || bits > 64 || samples == 0 || samples > 64) {
        error = "corrupt (a TIFF of " + std::to_string(samples) + " samples of " +
                std::to_string(bits) + " bits a pixel)";
        return std::nullopt;
    }
    // Samples of under 8 bits are expanded to 8.
    const uint64_t pixel_bytes = samples * std::max<uint64_t>(1, (bits + 7) / 8);
    uint64_t held = 0;
    if (tile_width > 0 && tile_height > 0) {
        const uint64_t across = (width + tile_width - 1) / tile_width;
        held = std::min<uint64_t>(tile_height, 1 << 20) * std::min(across, width) *
               std::min<uint64_t>(tile_width, 1 << 20) * pixel_bytes;
    } else if (compression != 1) {
        held = std::min(rows_per_strip, height) * width * pixel_bytes;
    }
    const PictureHeader header{PictureFormat::Tiff, static_cast<int>(width),
                               static_cast<int>(height), held};
    if (!decoder_memory_within_limit(header, "a TIFF strip or row of tiles", error))
        return std::nullopt;
    return header;
}

// HEIF (AVIF, HEIC): the sizes the item properties give (meta, iprp, ipco, ispe). The largest
// of them bounds the picture, a grid's tiles among them. libheif decodes the picture whole:
// 6.5 bytes a pixel measured (its planes, its RGB, the codec's frames) on AVIF of 4096 x 4096
// and 8000 x 8000.
std::optional<PictureHeader> heif_header(std::span<const uint8_t> b, std::string& error) {
    uint64_t width = 0, height = 0;
    // The boxes from at to end; containers are looked into, down to the item properties.
    auto walk = [&](auto& self, std::size_t at, std::size_t end, int depth) -> void {
        while (at + 8 <= end) {
            uint64_t size = be32(b, at);
            std::size_t header = 8;
            if (size == 1 && at + 16 <= end) {
                size = be64(b, at + 8);
                header = 16;
            } else if (size == 0) {
                size = end - at;
            }
            if (size < header || size > end - at)
                return;
            const std::size_t box_end = at + static_cast<std::size_t>(size);
            if (has_text_at(b, at + 4, "ispe") && at + header + 12 <= box_end) {
                width = std::max<uint64_t>(width, be32(b, at + header + 4));
                height = std::max<uint64_t>(height, be32(b, at + header + 8));
            } else if (depth < 3 && has_text_at(b, at + 4, "meta")) {
                self(self, at + header + 4, box_end, depth + 1);  // a full box
            } else if (depth < 3 &&
                       (has_text_at(b, at + 4, "iprp") || has_text_at(b, at + 4, "ipco"))) {
                self(self, at + header, box_end, depth + 1);
            }
            at = box_end;
        }
    };
    walk(walk, 0, b.size(), 0);
    if (width == 0 && height == 0) {
        error = "corrupt or truncated (no HEIF picture size)";
        return std::nullopt;
    }
    if (!picture_size_within_limits(width, height, error))
        return std::nullopt;
    const PictureHeader header{PictureFormat::Heif, static_cast<int>(width),
                               static_cast<int>(height), width * height * 13 / 2};
    if (!decoder_memory_within_limit(header, "an AVIF or HEIC picture", error,
                                     kMaxHeifDecoderBytes))
        return std::nullopt;
    return header;
}

// The brands of HEIF files libheif decodes: AVIF's, HEIC's and the general ones.
bool is_heif_brand(std::span<const uint8_t> bytes) {
    static constexpr std::string_view kBrands[] = {"avif", "avis", "heic", "heix", "heim",
                                                   "heis", "hevc", "hevx", "mif1", "msf1"};
    return has_text_at(bytes, 4, "ftyp") &&
           std::any_of(std::begin(kBrands), std::end(kBrands),
                       [&](std::string_view brand) { return has_text_at(bytes, 8, brand); });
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
    if (has_text_at(bytes, 0, "RIFF") && has_text_at(bytes, 8, "WEBP"))
        return PictureFormat::Webp;
    for (const std::string_view tiff : {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv}) {
        if (has_text_at(bytes, 0, tiff))
            return PictureFormat::Tiff;
    }
    if (is_heif_brand(bytes))
        return PictureFormat::Heif;
    return std::nullopt;
}

const char* picture_kind(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "a PNG picture";
        case PictureFormat::Jpeg:
            return "a JPEG picture";
        case PictureFormat::Gif:
            return "a GIF picture";
        case PictureFormat::Webp:
            return "a WebP picture";
        case PictureFormat::Tiff:
            return "a TIFF picture";
        case PictureFormat::Heif:
            return "an AVIF or HEIC picture";
    }
    return "a picture";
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
        case PictureFormat::Webp:
            return webp_header(bytes, error);
        case PictureFormat::Tiff:
            return tiff_header(bytes, error);
        case PictureFormat::Heif:
            return heif_header(bytes, error);
    }
    return std::nullopt;
}

}  // namespace relief::cli

#include "cli/import/file_kind.h"

#include <algorithm>
#include <string_view>

namespace relief::cli {

namespace {

struct Signature {
    std::size_t offset;
    std::string_view bytes;
    const char* kind;
};

using namespace std::string_view_literals;

// The first matching row names the file; more particular rows come before general ones. The
// formats relief reads are told by picture_format before these are looked at; SVG and JPEG XL
// are among the unread ones because libvips marks its loaders for them untrusted.
constexpr Signature kSignatures[] = {
    {8, "AVI "sv, "an AVI video"},
    {8, "WAVE"sv, "a WAVE sound"},
    {4, "ftypqt  "sv, "a QuickTime video"},
    {4, "ftypM4A "sv, "an MP4 sound"},
    {4, "ftyp"sv, "an MP4 video"},
    {0, "\x00\x00\x00\x0cJXL \x0d\x0a\x87\x0a"sv, "a JPEG XL picture"},
    {0, "\xff\x0a"sv, "a JPEG XL picture"},
    {0, "\x00\x00\x00\x0cjP  \x0d\x0a\x87\x0a"sv, "a JPEG 2000 picture"},
    {0, "%PDF-"sv, "a PDF document"},
    {0, "%!PS"sv, "a PostScript document"},
    {0, "BM"sv, "a BMP picture"},
    {0, "8BPS"sv, "a Photoshop document"},
    {0, "\x00\x00\x01\x00"sv, "an ICO icon"},
    {0, "v/1\x01"sv, "an OpenEXR picture"},
    {0, "qoif"sv, "a QOI picture"},
    {0, "<svg"sv, "an SVG drawing"},
    {0, "\x1a\x45\xdf\xa3"sv, "a WebM or Matroska video"},
    {0, "OggS"sv, "an Ogg file"},
    {0, "fLaC"sv, "a FLAC sound"},
    {0, "ID3"sv, "an MP3 sound"},
    {0, "PK\x03\x04"sv, "a ZIP archive (or a document made of one)"},
    {0, "\x1f\x8b"sv, "a gzip file"},
    {0, "7z\xbc\xaf\x27\x1c"sv, "a 7-Zip archive"},
    {0,
     "\x7f"
     "ELF"sv,
     "a program (ELF)"},
};

bool has_at(std::span<const uint8_t> bytes, std::size_t offset, std::string_view expected) {
    return bytes.size() >= offset + expected.size() &&
           std::equal(expected.begin(), expected.end(), bytes.begin() + offset,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// An SVG often opens with an XML declaration or a comment; its root element comes soon after.
bool looks_like_svg(std::span<const uint8_t> bytes) {
    const std::size_t head = std::min<std::size_t>(bytes.size(), 1024);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), head);
    return text.starts_with("<?xml") && text.find("<svg") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> known_file_kind(std::span<const uint8_t> bytes) {
    for (const Signature& signature : kSignatures) {
        // RIFF files: the kind is the form type after the size.
        if (signature.offset == 8 && !has_at(bytes, 0, "RIFF"))
            continue;
        if (has_at(bytes, signature.offset, signature.bytes))
            return signature.kind;
    }
    if (looks_like_svg(bytes))
        return "an SVG drawing";
    // P1 to P7 and a space: the Netpbm family.
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7' &&
        (bytes[2] == ' ' || bytes[2] == '\n' || bytes[2] == '\r' || bytes[2] == '\t'))
        return "a PNM picture";
    return std::nullopt;
}

std::string unread_file_reason(std::span<const uint8_t> bytes) {
    static constexpr const char* kRead = "PNG, JPEG, GIF, WebP, TIFF, AVIF, HEIC";
    if (const std::optional<std::string> kind = known_file_kind(bytes))
        return *kind + ", which relief does not read (it reads " + kRead + ")";
    return std::string("not a picture in a format relief reads (") + kRead + ")";
}

}  // namespace relief::cli

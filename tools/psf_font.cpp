#include "tools/psf_font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace relief {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTab = 0x02;
constexpr uint8_t kPsf1ModeHasSeq = 0x04;
constexpr uint16_t kPsf1StartSeq = 0xFFFE;
constexpr uint16_t kPsf1Separator = 0xFFFF;

constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr uint8_t kPsf2StartSeq = 0xFE;
constexpr uint8_t kPsf2Separator = 0xFF;

uint32_t le32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void read_glyphs(std::span<const uint8_t> data, std::size_t count, PsfFont& font) {
    font.glyphs.resize(count);
    for (std::size_t g = 0; g < count; ++g)
        for (int row = 0; row < kGlyphHeight; ++row)
            font.glyphs[g][row] = data[g * kGlyphHeight + row];
}

void map_code_point(PsfFont& font, char32_t code_point, int glyph) {
    font.glyph_of.emplace(code_point, glyph);  // keeps the first glyph listed
}

// PSF1's table: per glyph, 16-bit little-endian code points, then optional sequences each
// opened by 0xFFFE, then 0xFFFF.
bool read_psf1_table(std::span<const uint8_t> table, std::size_t count, PsfFont& font,
                     std::string& error) {
    std::size_t at = 0;
    for (std::size_t g = 0; g < count; ++g) {
        bool in_sequence = false;
        for (;;) {
            if (at + 2 > table.size()) {
                error = "the Unicode table ends at glyph " + std::to_string(g);
                return false;
            }
            const uint16_t value = static_cast<uint16_t>(table[at] | table[at + 1] << 8);
            at += 2;
            if (value == kPsf1Separator)
                break;
            if (value == kPsf1StartSeq)
                in_sequence = true;
            else if (!in_sequence)
                map_code_point(font, value, static_cast<int>(g));
        }
    }
    return true;
}

// Decodes one UTF-8 code point at `at`; false on a malformed or cut-off one.
bool next_utf8(std::span<const uint8_t> bytes, std::size_t& at, char32_t& code_point) {
    const uint8_t lead = bytes[at];
    int extra = 0;
    if (lead < 0x80) {
        code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        code_point = lead & 0x1Fu;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code_point = lead & 0x0Fu;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code_point = lead & 0x07u;
        extra = 3;
    } else {
        return false;
    }
    if (at + 1 + extra > bytes.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = bytes[at + i];
        if ((next & 0xC0) != 0x80)
            return false;
        code_point = code_point << 6 | (next & 0x3Fu);
    }
    at += 1 + extra;
    return true;
}

// PSF2's table: per glyph, UTF-8 code points, then optional sequences each opened by 0xFE,
// then 0xFF.
bool read_psf2_table(std::span<const uint8_t> table, std::size_t count, PsfFont& font,
                     std::string& error) {
    std::size_t at = 0;
    for (std::size_t g = 0; g < count; ++g) {
        bool in_sequence = false;
        for (;;) {
            if (at >= table.size()) {
                error = "the Unicode table ends at glyph " + std::to_string(g);
                return false;
            }
            if (table[at] == kPsf2Separator) {
                ++at;
                break;
            }
            if (table[at] == kPsf2StartSeq) {
                ++at;
                in_sequence = true;
                continue;
            }
            char32_t code_point = 0;
            if (!next_utf8(table, at, code_point)) {
                error = "bad UTF-8 in the Unicode table at glyph " + std::to_string(g);
                return false;
            }
            if (!in_sequence)
                map_code_point(font, code_point, static_cast<int>(g));
        }
    }
    return true;
}

bool parse_psf1(std::span<const uint8_t> bytes, PsfFont& font, std::string& error) {
    if (bytes.size() < 4) {
        error = "the PSF1 header is cut short";
        return false;
    }
    const uint8_t mode = bytes[2];
    const uint8_t char_size = bytes[3];
    if (char_size != kGlyphHeight) {
        error = "the font is 8 x " + std::to_string(char_size) + ", not 8 x 16";
        return false;
    }
    const std::size_t count = (mode & kPsf1Mode512) ? 512 : 256;
    const auto glyph_data = bytes.subspan(4);
    if (glyph_data.size() < count * kGlyphHeight) {
        error = "the glyphs are cut short";
        return false;
    }
    read_glyphs(glyph_data, count, font);
    font.has_unicode_table = (mode & (kPsf1ModeHasTab | kPsf1ModeHasSeq)) != 0;
    if (font.has_unicode_table)
        return read_psf1_table(glyph_data.subspan(count * kGlyphHeight), count, font, error);
    return true;
}

bool parse_psf2(std::span<const uint8_t> bytes, PsfFont& font, std::string& error) {
    if (bytes.size() < kPsf2HeaderSize) {
        error = "the PSF2 header is cut short";
        return false;
    }
    const uint32_t header_size = le32(bytes, 8);
    const uint32_t flags = le32(bytes, 12);
    const uint32_t count = le32(bytes, 16);
    const uint32_t char_size = le32(bytes, 20);
    const uint32_t height = le32(bytes, 24);
    const uint32_t width = le32(bytes, 28);
    if (width != kGlyphWidth || height != kGlyphHeight) {
        error = "the font is " + std::to_string(width) + " x " + std::to_string(height) +
                ", not 8 x 16";
        return false;
    }
    if (char_size != kGlyphHeight) {
        error = "a glyph takes " + std::to_string(char_size) + " bytes, not 16";
        return false;
    }
    if (header_size < kPsf2HeaderSize || header_size > bytes.size()) {
        error = "the PSF2 header size " + std::to_string(header_size) + " is out of range";
        return false;
    }
    const auto glyph_data = bytes.subspan(header_size);
    if (glyph_data.size() / kGlyphHeight < count) {
        error = "the glyphs are cut short";
        return false;
    }
    read_glyphs(glyph_data, count, font);
    font.has_unicode_table = (flags & kPsf2HasUnicodeTable) != 0;
    if (font.has_unicode_table)
        return read_psf2_table(glyph_data.subspan(std::size_t{count} * kGlyphHeight), count, font,
                               error);
    return true;
}

}  // namespace

bool parse_psf(std::span<const uint8_t> bytes, PsfFont& font, std::string& error) {
    font = PsfFont{};
    if (bytes.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin()))
        return parse_psf2(bytes, font, error);
    if (bytes.size() >= 2 && std::equal(kPsf1Magic, kPsf1Magic + 2, bytes.begin()))
        return parse_psf1(bytes, font, error);
    error = "not a PSF font (no PSF1 or PSF2 magic)";
    return false;
}

bool read_font_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                    std::string& error) {
    // gzread passes a file without the gzip magic through unchanged.
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), &gzclose);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    bytes.clear();
    uint8_t chunk[16384];
    for (;;) {
        const int got = gzread(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            int code = 0;
            error = path.string() + ": " + gzerror(file.get(), &code);
            return false;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return true;
}

GlyphTable build_glyph_table(const PsfFont& font) {
    GlyphTable table;
    table.fill(kMissingGlyph);
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        int glyph = byte;
        if (font.has_unicode_table) {
            const auto found = font.glyph_of.find(static_cast<char32_t>(byte));
            glyph = found == font.glyph_of.end() ? -1 : found->second;
        }
        if (glyph >= 0 && glyph < static_cast<int>(font.glyphs.size()))
            table[byte] = font.glyphs[glyph];
    }
    return table;
}

std::string glyph_table_source(const GlyphTable& table, std::string_view font_name) {
    std::string out;
    out += "// Generated by relief-make-font-table from ";
    out += font_name;
    out += ". Do not edit.\n\n#include \"support/text_font.h\"\n\nnamespace relief {\n\n";
    out += "const GlyphTable& text_font() {\n    static constexpr GlyphTable kTable = {{\n";
    char hex[8];
    for (int byte = 0; byte < 256; ++byte) {
        out += "        {{";
        for (int row = 0; row < kGlyphHeight; ++row) {
            std::snprintf(hex, sizeof hex, "0x%02X", table[byte][row]);
            out += hex;
            if (row + 1 < kGlyphHeight)
                out += ", ";
        }
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        out += "}},  // ";
        out += hex;
        // A backslash would continue the comment onto the next line.
        if (byte > 0x20 && byte < 0x7F && byte != '\\') {
            out += " ";
            out += static_cast<char>(byte);
        }
        out += "\n";
    }
    out += "    }};\n    return kTable;\n}\n\n}  // namespace relief\n";
    return out;
}

}  // namespace relief

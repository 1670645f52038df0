#pragma once
// Reading PC console fonts (PSF1 and PSF2, plain or gzip-compressed) and picking from them the
// 256 glyphs of the text screen. Used by relief-make-font-table at build time; kept apart from
// the tool's main so tests can feed it hand-made fonts.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_font.h"

namespace relief {

struct PsfFont {
    std::vector<Glyph> glyphs;
    // Single code points to glyph indices, from the font's Unicode table. Multi-code-point
    // sequences (combining forms) are left out: the screen shows one byte per cell. When a code
    // point is listed for several glyphs, the first one counts.
    std::map<char32_t, int> glyph_of;
    bool has_unicode_table = false;
};

// Parses a whole PSF file. Only 8 x 16 fonts are accepted, the one cell size of the text
// screen. False, with a reason in `error`, for anything else or any truncation.
bool parse_psf(std::span<const uint8_t> bytes, PsfFont& font, std::string& error);

// Reads a file whole, inflating it when it is gzip-compressed (and reading it as it is when it
// is not).
bool read_font_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                    std::string& error);

// The screen's table: bytes 0x20..0x7E are the glyphs of those code points, through the Unicode
// table when the font has one, or at the glyph of the same number when it has none (console fonts
// without a table keep ASCII in place). All other bytes, and code points the font does not have,
// get kMissingGlyph.
GlyphTable build_glyph_table(const PsfFont& font);

// A C++ source that defines relief::text_font() as this table. `font_name` goes into its
// opening comment.
std::string glyph_table_source(const GlyphTable& table, std::string_view font_name);

}  // namespace relief

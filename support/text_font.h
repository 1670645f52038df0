#pragma once
// The 8 x 16 font of the text screen, indexed by the byte the program wrote.
//
// The table is generated at build time from a PSF console font (relief-make-font-table): the
// printable ASCII codes hold the font's glyphs for those code points; every other byte, and any
// ASCII character the font lacks, holds kMissingGlyph, so that nothing the program writes ever
// goes invisible without notice.

#include <array>
#include <cstdint>

namespace relief {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: a byte per row, top row first; bit 7 is the leftmost pixel.
using Glyph = std::array<uint8_t, kGlyphHeight>;
using GlyphTable = std::array<Glyph, 256>;

// A hollow box, six pixels wide and ten high: what a byte without a glyph shows.
inline constexpr Glyph kMissingGlyph = {0x00, 0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42,
                                        0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};

// The generated table (Terminus 8 x 16 unless the build was pointed at another font).
const GlyphTable& text_font();

}  // namespace relief

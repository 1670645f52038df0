// The font table the build generated, against the font file it came from.

#include "support/text_font.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tools/psf_font.h"

namespace relief {
namespace {

int ink(const Glyph& glyph) {
    int pixels = 0;
    for (const uint8_t bits : glyph)
        pixels += std::popcount(bits);
    return pixels;
}

TEST(TextFont, IsTheFontFilesTableWrittenOut) {
    std::vector<uint8_t> bytes;
    std::string error;
    PsfFont font;
    ASSERT_TRUE(read_font_file(RELIEF_TEXT_FONT, bytes, error)) << error;
    ASSERT_TRUE(parse_psf(bytes, font, error)) << error;
    EXPECT_TRUE(font.has_unicode_table);
    const GlyphTable expected = build_glyph_table(font);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(text_font()[byte], expected[byte]) << byte;
}

TEST(TextFont, HasEveryPrintableAsciiCharacterAndTheBoxForTheRest) {
    const GlyphTable& font = text_font();
    EXPECT_EQ(ink(font[' ']), 0);
    for (int byte = 0x21; byte <= 0x7E; ++byte) {
        EXPECT_GT(ink(font[byte]), 0) << static_cast<char>(byte);
        EXPECT_NE(font[byte], kMissingGlyph) << static_cast<char>(byte);
    }
    for (const int byte : {0x00, int{'\n'}, 0x7F, 0x80, 0xFF})
        EXPECT_EQ(font[byte], kMissingGlyph) << byte;
}

TEST(TextFont, LettersHaveTheirShapes) {
    const GlyphTable& font = text_font();
    EXPECT_NE(font['A'], font['a']);
    EXPECT_NE(font['O'], font['0']);
    // A '.' sits on the baseline: ink only in the lower part of the cell.
    const Glyph& dot = font['.'];
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(dot[row], 0) << row;
    EXPECT_GT(ink(dot), 0);
    // 'F': a full top bar and a bare stem at the bottom; it is not its own mirror image.
    const Glyph& f = font['F'];
    int top = 0;
    while (top < kGlyphHeight && f[top] == 0)
        ++top;
    int bottom = kGlyphHeight - 1;
    while (bottom > 0 && f[bottom] == 0)
        --bottom;
    EXPECT_GT(std::popcount(f[top]), 3);
    EXPECT_LT(std::popcount(f[bottom]), 3);
    Glyph mirrored{};
    for (int row = 0; row < kGlyphHeight; ++row)
        mirrored[row] = f[kGlyphHeight - 1 - row];
    EXPECT_NE(f, mirrored);
}

}  // namespace
}  // namespace relief

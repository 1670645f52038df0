// The PSF reader on tiny hand-made fonts: an 'F' (no symmetry, so a flipped or shifted glyph
// shows) kept at a glyph number other than its code point, so only the Unicode table finds it.

#include "tools/psf_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/end_to_end/temp_folder.h"

namespace relief {
namespace {

using Bytes = std::vector<uint8_t>;

// One byte per row, top row first, with the high bit as the leftmost pixel: 0xC0 is the two-pixel
// stem at the left edge.
constexpr Glyph kF = {0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0xFC, 0xC0,
                      0xC0, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00};
constexpr Glyph kBar = {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
                        0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
// Two pixels wide and two high, in rows 11 and 12.
constexpr Glyph kDot = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x18, 0, 0, 0};
constexpr Glyph kBlank{};

void append(Bytes& bytes, const Glyph& glyph) {
    bytes.insert(bytes.end(), glyph.begin(), glyph.end());
}

// Low byte first: 0x0046 is stored as 46 00.
void append_le16(Bytes& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// 256 glyphs: 'F' at 3, a dot at 4, a bar at 0x46 (where a reader that skips the table would
// look for 'F'). Table: 3 is U+0046 and U+0066; 4 is U+0041 and the sequence E + U+0301;
// 5 claims U+0046 again; 0x20 is the space.
Bytes psf1_font(uint8_t mode, std::size_t table_entries = 256) {
    // Two magic bytes, the mode, then the glyph height, 16.
    Bytes bytes = {0x36, 0x04, mode, 0x10};
    // Writes 256 glyphs whatever the mode says; a test that sets the 512-glyph bit has to append
    // the rest itself.
    for (int g = 0; g < 256; ++g)
        append(bytes, g == 3 ? kF : g == 4 ? kDot : g == 0x46 ? kBar : kBlank);
    if ((mode & 0x02) == 0)
        return bytes;
    // Entries carry no glyph number; their position is the number. A smaller table_entries
    // therefore leaves the last glyphs without an entry.
    for (std::size_t g = 0; g < table_entries; ++g) {
        if (g == 3) {
            append_le16(bytes, 0x0046);
            append_le16(bytes, 0x0066);
        } else if (g == 4) {
            append_le16(bytes, 0x0041);
            // 0xFFFE opens a sequence, so the E and the accent after it stand for one combined
            // character and must not be mapped singly.
            append_le16(bytes, 0xFFFE);
            append_le16(bytes, 0x0045);
            append_le16(bytes, 0x0301);
        } else if (g == 5) {
            append_le16(bytes, 0x0046);
        } else if (g == 0x20) {
            append_le16(bytes, 0x0020);
        }
        // Each entry needs this end mark, even an empty one, or every later glyph number would
        // shift.
        append_le16(bytes, 0xFFFF);
    }
    return bytes;
}

// The defaults describe a valid 8 x 16 font with a Unicode table, so a test overrides just the
// field it is about. Designated initializers must name the fields in this order. The header is 32
// bytes: the magic, the version and these six fields, four bytes each.
struct Psf2Header {
    uint32_t header_size = 32;
    uint32_t flags = 1;
    uint32_t length = 4;
    uint32_t char_size = 16;
    uint32_t height = 16;
    uint32_t width = 8;
};

void append_le32(Bytes& bytes, uint32_t value) {
    // Lowest byte first: 4096 comes out as 00 10 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Four glyphs: blank, 'F', bar, dot. Table in UTF-8: 0 is ' '; 1 is 'F' and 'f'; 2 is U+00C9
// and the sequence E + U+0301; 3 has none. `glyphs` and `table_entries` cut the font short.
Bytes psf2_font(const Psf2Header& header = {}, std::size_t glyphs = 4,
                std::size_t table_entries = 4) {
    Bytes bytes = {0x72, 0xB5, 0x4A, 0x86};
    append_le32(bytes, 0);
    append_le32(bytes, header.header_size);
    append_le32(bytes, header.flags);
    append_le32(bytes, header.length);
    append_le32(bytes, header.char_size);
    append_le32(bytes, header.height);
    append_le32(bytes, header.width);
    // Adds nothing at header size 32 and eight bytes at 40. A reader that assumes 32 would take
    // the padding for glyph rows.
    while (bytes.size() < header.header_size)
        bytes.push_back(0xEE);  // padding a reader must skip
    const Glyph order[4] = {kBlank, kF, kBar, kDot};
    // Both counts must stay at 4 or below, the length of the two arrays.
    for (std::size_t g = 0; g < glyphs; ++g)
        append(bytes, order[g]);
    // C3 89 is U+00C9 and CC 81 is U+0301. FE opens a sequence and FF ends an entry; neither byte
    // can occur in UTF-8, so they cannot be mistaken for text.
    const Bytes entries[4] = {
        {' ', 0xFF}, {'F', 'f', 0xFF}, {0xC3, 0x89, 0xFE, 'E', 0xCC, 0x81, 0xFF}, {0xFF}};
    for (std::size_t g = 0; g < table_entries; ++g)
        bytes.insert(bytes.end(), entries[g].begin(), entries[g].end());
    return bytes;
}

PsfFont parsed(const Bytes& bytes) {
    PsfFont font;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(parse_psf(bytes, font, error)) << error;
    return font;
}

int glyph_of(const PsfFont& font, char32_t code_point) {
    const auto found = font.glyph_of.find(code_point);
    // -1 stands for no mapping, because 0 is a real glyph number: the space in the PSF2 font.
    return found == font.glyph_of.end() ? -1 : found->second;
}

TEST(PsfFont, ReadsPsf1GlyphsAndUnicodeTable) {
    const PsfFont font = parsed(psf1_font(0x02));
    ASSERT_EQ(font.glyphs.size(), 256u);
    EXPECT_EQ(font.glyphs[3], kF);
    EXPECT_EQ(font.glyphs[0x46], kBar);
    EXPECT_TRUE(font.has_unicode_table);
    EXPECT_EQ(glyph_of(font, U'F'), 3);  // not 5, which lists it later
    EXPECT_EQ(glyph_of(font, U'f'), 3);
    EXPECT_EQ(glyph_of(font, U'A'), 4);
    EXPECT_EQ(glyph_of(font, U'E'), -1);  // only inside a sequence
    EXPECT_EQ(glyph_of(font, U'\u0301'), -1);

    EXPECT_EQ(parsed(psf1_font(0x00)).has_unicode_table, false);
    Bytes wide = psf1_font(0x01);  // 512 glyphs, no table
    // With no table the glyphs end the file, so the second 256 can simply be appended. The 'F' at
    // 300 shows that they are really read.
    for (int g = 256; g < 512; ++g)
        append(wide, g == 300 ? kF : kBlank);
    const PsfFont font512 = parsed(wide);
    ASSERT_EQ(font512.glyphs.size(), 512u);
    EXPECT_EQ(font512.glyphs[300], kF);
}

TEST(PsfFont, ReadsPsf2GlyphsAndUtf8TableAfterAnyHeaderSize) {
    for (const uint32_t header_size : {32u, 40u}) {
        SCOPED_TRACE(header_size);
        const PsfFont font = parsed(psf2_font({.header_size = header_size}));
        ASSERT_EQ(font.glyphs.size(), 4u);
        EXPECT_EQ(font.glyphs[1], kF);
        EXPECT_EQ(font.glyphs[3], kDot);
        EXPECT_TRUE(font.has_unicode_table);
        EXPECT_EQ(glyph_of(font, U'F'), 1);
        EXPECT_EQ(glyph_of(font, U'f'), 1);
        // The code point ahead of the sequence in the same entry still counts.
        EXPECT_EQ(glyph_of(font, U'\u00C9'), 2);
        EXPECT_EQ(glyph_of(font, U'E'), -1);
        EXPECT_EQ(glyph_of(font, U'\u0301'), -1);
    }
    EXPECT_FALSE(parsed(psf2_font({.flags = 0}, 4, 0)).has_unicode_table);
}

TEST(PsfFont, RefusesWhatIsNotAWhole8x16Font) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error_part;
    };
    Bytes psf1_8x8 = {0x36, 0x04, 0x00, 0x08};
    // 2052 bytes is the full size of an 8 x 8 font, so the height is the one thing to refuse.
    psf1_8x8.resize(4 + 256 * 8);
    Bytes psf1_cut = psf1_font(0x00);
    psf1_cut.resize(psf1_cut.size() - 1);
    Bytes psf2_header_cut = psf2_font();
    // Twenty bytes keep the magic but cut the 32-byte header after the glyph count.
    psf2_header_cut.resize(20);
    Bytes bad_utf8 = psf2_font({}, 4, 0);
    // C3 promises a continuation byte and 'F' is not one. The entry before it is valid, so the
    // error lies in the second glyph's entry.
    bad_utf8.insert(bad_utf8.end(), {' ', 0xFF, 0xC3, 'F', 0xFF});
    const Case cases[] = {
        {"empty", {}, "not a PSF"},
        {"other magic", {'G', 'I', 'F', '8', '9', 'a'}, "not a PSF"},
        {"psf1 header cut", {0x36, 0x04, 0x02}, "header"},
        {"psf1 8x8", psf1_8x8, "8 x 8"},
        {"psf1 glyphs cut", psf1_cut, "glyphs"},
        {"psf1 table cut", psf1_font(0x02, 255), "Unicode table"},
        {"psf2 header cut", psf2_header_cut, "header"},
        {"psf2 9 wide", psf2_font({.width = 9}), "9 x 16"},
        {"psf2 8x8", psf2_font({.char_size = 8, .height = 8}), "8 x 8"},
        {"psf2 glyph size", psf2_font({.char_size = 32}), "32 bytes"},
        {"psf2 glyphs cut", psf2_font({}, 3, 0), "glyphs"},
        {"psf2 table cut", psf2_font({}, 4, 3), "Unicode table"},
        {"psf2 bad utf-8", bad_utf8, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsfFont font;
        std::string error;
        EXPECT_FALSE(parse_psf(c.bytes, font, error));
        // Matching part of the message shows that the font was refused for the intended reason.
        // The 9-wide font also has a glyph size too small for its width, yet the message must name
        // the dimensions.
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

TEST(PsfFont, HeaderSizeBeyondTheFileIsRefused) {
    Bytes bytes = psf2_font({}, 0, 0);
    // Bytes 8 to 11 hold the header size, after the magic and the version. The file itself is just
    // 32 bytes long.
    bytes[8] = 0x00;
    bytes[9] = 0x10;  // 4096
    PsfFont font;
    std::string error;
    EXPECT_FALSE(parse_psf(bytes, font, error));
    EXPECT_NE(error.find("header size"), std::string::npos) << error;
}

TEST(GlyphTable, PrintableAsciiThroughTheUnicodeTableAndTheBoxElsewhere) {
    const GlyphTable table = build_glyph_table(parsed(psf1_font(0x02)));
    EXPECT_EQ(table['F'], kF);
    EXPECT_EQ(table['f'], kF);
    EXPECT_EQ(table['A'], kDot);
    EXPECT_EQ(table[' '], kBlank);
    // 'E' occurs only inside a sequence and 'Z' not at all; the other bytes lie outside printable
    // ASCII, 0x20 to 0x7E.
    for (const int byte : {int{'E'}, int{'Z'}, 0x00, int{'\n'}, 0x1F, 0x7F, 0x80, 0xC9, 0xFF})
        EXPECT_EQ(table[byte], kMissingGlyph) << byte;

    // No table: glyph numbers are the codes; a code past the last glyph has no glyph.
    EXPECT_EQ(build_glyph_table(parsed(psf1_font(0x00)))['F'], kBar);
    const GlyphTable four = build_glyph_table(parsed(psf2_font({.flags = 0}, 4, 0)));
    // 'F' is code 70, far past the last of four glyphs.
    EXPECT_EQ(four['F'], kMissingGlyph);
    EXPECT_EQ(four[0x03], kMissingGlyph);  // a control byte, though glyph 3 exists
}

TEST(PsfFont, ReadsPlainFilesAsTheyAreAndReportsMissingOnes) {
    testing::TempFolder folder;
    const Bytes font = psf2_font();
    const auto path = folder.path() / "plain.psf";
    // The stream is a temporary, so the file is flushed and closed before it is read. Binary mode
    // keeps the bytes from being translated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(font.size()));
    Bytes read;
    std::string error;
    ASSERT_TRUE(read_font_file(path, read, error)) << error;
    EXPECT_EQ(read, font);

    EXPECT_FALSE(read_font_file(folder.path() / "none.psf", read, error));
    // The message has to name the file that could not be read.
    EXPECT_NE(error.find("none.psf"), std::string::npos) << error;
}

}  // namespace
}  // namespace relief

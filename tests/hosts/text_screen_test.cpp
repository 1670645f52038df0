// The 80 x 25 console: where writes land, wrapping, scrolling, and the picture of it.

#include "hosts/screen/text_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace relief {
namespace {

std::string trimmed(std::string_view row) {
    const auto end = row.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : row.substr(0, end + 1));
}

void expect_cursor(const TextScreen& screen, int column, int row) {
    EXPECT_EQ(screen.cursor_column(), column);
    EXPECT_EQ(screen.cursor_row(), row);
}

TEST(TextScreen, StartsBlankAndTakesLinesAndReturns) {
    TextScreen screen;
    for (int row = 0; row < kTextRows; ++row)
        EXPECT_EQ(trimmed(screen.row(row)), "") << row;
    expect_cursor(screen, 0, 0);

    screen.write("A\nB");
    EXPECT_EQ(screen.at(0, 0), 'A');
    EXPECT_EQ(screen.at(0, 1), 'B');
    EXPECT_EQ(screen.at(1, 0), ' ');  // '\n' starts the next line at column 0
    expect_cursor(screen, 1, 1);

    screen.write("xyz\rQ");
    EXPECT_EQ(trimmed(screen.row(1)), "Qxyz");
    expect_cursor(screen, 1, 1);
    screen.put_char('.');
    EXPECT_EQ(trimmed(screen.row(1)), "Q.yz");
}

TEST(TextScreen, WrapsAfterColumn79AtOnce) {
    TextScreen screen;
    screen.write(std::string(kTextColumns, 'x'));
    expect_cursor(screen, 0, 1);
    screen.write("y");
    EXPECT_EQ(screen.row(0), std::string(kTextColumns, 'x'));
    EXPECT_EQ(trimmed(screen.row(1)), "y");

    // A full line and '\n' leave a blank line, as on the PC.
    TextScreen full;
    full.write(std::string(kTextColumns, 'x') + "\nz");
    EXPECT_EQ(trimmed(full.row(1)), "");
    EXPECT_EQ(trimmed(full.row(2)), "z");
}

TEST(TextScreen, ScrollsUpPastTheLastLine) {
    TextScreen screen;
    for (int line = 0; line < kTextRows; ++line)
        screen.write("line " + std::to_string(line) + "\n");
    // The 25th '\n' pushed line 0 off the top and left a blank bottom line.
    EXPECT_EQ(trimmed(screen.row(0)), "line 1");
    EXPECT_EQ(trimmed(screen.row(kTextRows - 2)), "line 24");
    EXPECT_EQ(trimmed(screen.row(kTextRows - 1)), "");
    expect_cursor(screen, 0, kTextRows - 1);

    // Wrapping out of the bottom-right cell scrolls too.
    screen.write(std::string(kTextColumns - 1, '-') + "#");
    EXPECT_EQ(trimmed(screen.row(0)), "line 2");
    EXPECT_EQ(screen.at(kTextColumns - 1, kTextRows - 2), '#');
    EXPECT_EQ(trimmed(screen.row(kTextRows - 1)), "");
    expect_cursor(screen, 0, kTextRows - 1);
}

TEST(TextScreen, ClearBlanksAndHomesAndEveryChangeCounts) {
    TextScreen screen;
    const uint64_t start = screen.changes();
    screen.write("initializing please wait");
    EXPECT_GT(screen.changes(), start);
    const uint64_t written = screen.changes();
    screen.write("");
    EXPECT_EQ(screen.changes(), written);
    screen.put_char('.');
    EXPECT_GT(screen.changes(), written);

    const uint64_t before_clear = screen.changes();
    screen.clear();
    EXPECT_GT(screen.changes(), before_clear);
    EXPECT_EQ(trimmed(screen.row(0)), "");
    expect_cursor(screen, 0, 0);
}

TEST(TextScreen, CursorBlinksEightRefreshesOnEightOff) {
    const struct {
        uint64_t refresh;
        TextCursor cursor;
    } cases[] = {{0, TextCursor::Shown},   {7, TextCursor::Shown},  {8, TextCursor::Hidden},
                 {15, TextCursor::Hidden}, {16, TextCursor::Shown}, {1000, TextCursor::Hidden}};
    for (const auto& c : cases)
        EXPECT_EQ(blinking_cursor(c.refresh), c.cursor) << c.refresh;
}

// Rendering with a font whose 'F' (no symmetry) and 'A' (a corner dot) make a flipped,
// mirrored or shifted cell visible.
class TextScreenRender : public ::testing::Test {
  protected:
    static constexpr uint32_t kFg = 0xFF11AA33;
    static constexpr uint32_t kBg = 0xFF000044;
    static constexpr Glyph kF = {0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0xFC, 0xC0,
                                 0xC0, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00};
    static constexpr Glyph kCorner = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    TextScreenRender() : pixels(std::size_t{kTextPixelWidth} * kTextPixelHeight, 0) {
        font['F'] = kF;
        font['A'] = kCorner;
    }

    uint32_t pixel(int x, int y) const { return pixels[y * kTextPixelWidth + x]; }

    // The cell's pixels against the glyph's bits, bit 7 leftmost.
    void expect_cell(int column, int row, const Glyph& glyph) const {
        for (int line = 0; line < kGlyphHeight; ++line)
            for (int x = 0; x < kGlyphWidth; ++x) {
                const bool on = glyph[line] & (0x80 >> x);
                EXPECT_EQ(pixel(column * kGlyphWidth + x, row * kGlyphHeight + line),
                          on ? kFg : kBg)
                    << "cell " << column << "," << row << " line " << line << " x " << x;
            }
    }

    int foreground_pixels() const {
        int count = 0;
        for (const uint32_t p : pixels) {
            EXPECT_TRUE(p == kFg || p == kBg);
            count += p == kFg;
        }
        return count;
    }

    GlyphTable font{};
    std::vector<uint32_t> pixels;
};

TEST_F(TextScreenRender, DrawsEachCellFromItsGlyphAndNothingElse) {
    TextScreen screen;
    screen.write("\n\n   F\rA");  // 'A' at (0, 2), 'F' at (3, 2)
    render_text_screen(screen, pixels, kFg, kBg, TextCursor::Hidden, font);
    expect_cell(0, 2, kCorner);
    expect_cell(3, 2, kF);
    expect_cell(0, 0, Glyph{});
    EXPECT_EQ(foreground_pixels(), 1 + 29);  // the corner dot and the F's ink
}

TEST_F(TextScreenRender, DrawsTheRealFontsGlyphs) {
    TextScreen screen;
    screen.write("A\nB");
    render_text_screen(screen, pixels, kFg, kBg);
    for (int line = 0; line < kGlyphHeight; ++line)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> x);
            EXPECT_EQ(pixel(x, line), (text_font()['A'][line] & mask) ? kFg : kBg);
            EXPECT_EQ(pixel(x, kGlyphHeight + line), (text_font()['B'][line] & mask) ? kFg : kBg);
            EXPECT_EQ(pixel(kGlyphWidth + x, line), kBg);
        }
}

TEST_F(TextScreenRender, ShowsTheCursorAsAnUnderlineOnlyWhenAsked) {
    TextScreen screen;
    screen.write("\n\n   F");  // the cursor at (4, 2), after the F
    render_text_screen(screen, pixels, kFg, kBg, TextCursor::Hidden, font);
    const int hidden = foreground_pixels();
    render_text_screen(screen, pixels, kFg, kBg, TextCursor::Shown, font);
    EXPECT_EQ(foreground_pixels(), hidden + 16);
    Glyph underline{};
    underline[13] = underline[14] = 0xFF;
    expect_cell(4, 2, underline);
    expect_cell(3, 2, kF);
}

TEST_F(TextScreenRender, RefusesAPictureOfAnotherSize) {
    TextScreen screen;
    std::vector<uint32_t> small(640 * 399);
    EXPECT_THROW(render_text_screen(screen, small), std::invalid_argument);
    std::vector<uint32_t> large(640 * 401);
    EXPECT_THROW(render_text_screen(screen, large), std::invalid_argument);
}

}  // namespace
}  // namespace relief

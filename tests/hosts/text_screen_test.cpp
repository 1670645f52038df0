// The 80 x 25 console: where writes land, wrapping, scrolling, and the picture of it.

#include "hosts/screen/text_screen.h"

#include <gtest/gtest.h>

#include <bit>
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

// The picture in the built-in font, whose 'F' (mirrored, flipped or shifted, it would show) and
// 'A' are asymmetric enough to catch a cell drawn wrong way round or in the wrong place.
class TextScreenRender : public ::testing::Test {
  protected:
    TextScreenRender() : pixels(std::size_t{kTextPixelWidth} * kTextPixelHeight, 0) {}

    uint32_t pixel(int x, int y) const { return pixels[y * kTextPixelWidth + x]; }

    // The cell's pixels against the glyph's bits, bit 7 leftmost.
    void expect_cell(int column, int row, const Glyph& glyph) const {
        for (int line = 0; line < kGlyphHeight; ++line)
            for (int x = 0; x < kGlyphWidth; ++x) {
                const bool on = glyph[line] & (0x80 >> x);
                EXPECT_EQ(pixel(column * kGlyphWidth + x, row * kGlyphHeight + line),
                          on ? kTextForeground : kTextBackground)
                    << "cell " << column << "," << row << " line " << line << " x " << x;
            }
    }

    int foreground_pixels() const {
        int count = 0;
        for (const uint32_t p : pixels) {
            EXPECT_TRUE(p == kTextForeground || p == kTextBackground);
            count += p == kTextForeground;
        }
        return count;
    }

    static int ink(const Glyph& glyph) {
        int count = 0;
        for (const uint8_t bits : glyph)
            count += std::popcount(bits);
        return count;
    }

    std::vector<uint32_t> pixels;
};

TEST_F(TextScreenRender, DrawsEachCellFromItsGlyphAndNothingElse) {
    const GlyphTable& font = text_font();
    ASSERT_EQ(ink(font[' ']), 0);
    TextScreen screen;
    screen.write("\n\n   F\rA");  // 'A' at (0, 2), 'F' at (3, 2)
    render_text_screen(screen, pixels);
    expect_cell(0, 2, font['A']);
    expect_cell(3, 2, font['F']);
    expect_cell(1, 2, font[' ']);
    expect_cell(0, 0, font[' ']);
    EXPECT_EQ(foreground_pixels(), ink(font['A']) + ink(font['F']));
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

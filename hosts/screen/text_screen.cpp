/*
 * Plays console bytes into a fixed grid of cells with a cursor, then draws that grid as pixels
 * from the font. Writing leaves the cursor inside the grid, because new_line scrolls instead of
 * stepping past the last row.
 */
#include "hosts/screen/text_screen.h"

#include <algorithm>
#include <stdexcept>

namespace relief {

void TextScreen::clear() {
    cells_.fill(' ');
    cursor_column_ = 0;
    cursor_row_ = 0;
    ++changes_;
}

void TextScreen::new_line() {
    cursor_column_ = 0;
    if (cursor_row_ + 1 < kTextRows) {
        ++cursor_row_;
        return;
    }
    // The ranges overlap, which a forward copy allows here because each row moves towards the
    // start.
    std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kTextColumns, cells_.end(), ' ');
}

void TextScreen::write(std::string_view text) {
    if (text.empty())
        return;
    for (const char c : text) {
        if (c == '\n') {
            new_line();
        } else if (c == '\r') {
            cursor_column_ = 0;
        } else {
            // Row 2, column 5 is cell 165.
            cells_[cursor_row_ * kTextColumns + cursor_column_] = c;
            if (++cursor_column_ == kTextColumns)
                new_line();
        }
    }
    ++changes_;
}

void render_text_screen(const TextScreen& screen, std::span<uint32_t> pixels) {
    if (pixels.size() != std::size_t{kTextPixelWidth} * kTextPixelHeight)
        throw std::invalid_argument("render_text_screen needs 640 x 400 pixels");
    const GlyphTable& font = text_font();
    for (int row = 0; row < kTextRows; ++row) {
        for (int line = 0; line < kGlyphHeight; ++line) {
            uint32_t* out = pixels.data() + (row * kGlyphHeight + line) * kTextPixelWidth;
            for (int column = 0; column < kTextColumns; ++column) {
                // Plain char may be signed: without the cast a byte above 127 could index before
                // the table.
                const uint8_t bits = font[static_cast<uint8_t>(screen.at(column, row))][line];
                // The highest bit is the leftmost pixel.
                for (int x = 0; x < kGlyphWidth; ++x)
                    *out++ = (bits & (0x80 >> x)) ? kTextForeground : kTextBackground;
            }
        }
    }
}

}  // namespace relief

#include "hosts/screen/text_screen.h"

#include <algorithm>
#include <stdexcept>

namespace relief {
namespace {

constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

}  // namespace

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
            cells_[cursor_row_ * kTextColumns + cursor_column_] = c;
            if (++cursor_column_ == kTextColumns)
                new_line();
        }
    }
    ++changes_;
}

void render_text_screen(const TextScreen& screen, std::span<uint32_t> pixels, uint32_t foreground,
                        uint32_t background, TextCursor cursor, const GlyphTable& font) {
    if (pixels.size() != std::size_t{kTextPixelWidth} * kTextPixelHeight)
        throw std::invalid_argument("render_text_screen needs 640 x 400 pixels");
    for (int row = 0; row < kTextRows; ++row) {
        for (int line = 0; line < kGlyphHeight; ++line) {
            uint32_t* out = pixels.data() + (row * kGlyphHeight + line) * kTextPixelWidth;
            const bool cursor_line = cursor == TextCursor::Shown && row == screen.cursor_row() &&
                                     line >= kCursorFirstLine && line <= kCursorLastLine;
            for (int column = 0; column < kTextColumns; ++column) {
                uint8_t bits = font[static_cast<uint8_t>(screen.at(column, row))][line];
                if (cursor_line && column == screen.cursor_column())
                    bits = 0xFF;
                for (int x = 0; x < kGlyphWidth; ++x)
                    *out++ = (bits & (0x80 >> x)) ? foreground : background;
            }
        }
    }
}

}  // namespace relief

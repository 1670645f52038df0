#pragma once
// The PC's 80 x 25 text screen, as the programs' console output leaves it, and its picture at
// 640 x 400 in the 8 x 16 font.
//
// The programs write only through the console; this keeps what a PC's text mode would then
// hold (characters, cursor), so that a display host can show the text as the PC showed it.
// It never allocates: a write costs a few stores per byte, fit for every console call on the
// program's thread. It is not synchronised: a host that draws from another thread copies it
// (about 2 KB, a plain value) under its own lock when changes() has moved.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "support/text_font.h"

namespace relief {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextPixelWidth = kTextColumns * kGlyphWidth;  // 640
inline constexpr int kTextPixelHeight = kTextRows * kGlyphHeight;   // 400

// The text mode's only colours, light grey on black, as ARGB8888.
inline constexpr uint32_t kTextForeground = 0xFFAAAAAA;
inline constexpr uint32_t kTextBackground = 0xFF000000;

class TextScreen {
  public:
    TextScreen() { clear(); }

    // Console output as the PC's teletype output did it: '\n' goes to the start of the next
    // line and '\r' to the start of this one; any other byte is shown in the cursor's cell
    // and moves the cursor on. After column 79 the cursor goes to the start of the next line
    // at once, and past the last line the screen scrolls up one line, a blank line entering at
    // the bottom. So 80 characters and then '\n' leave one blank line, as on the PC.
    void write(std::string_view text);
    void put_char(char c) { write(std::string_view(&c, 1)); }

    // The switch to text mode: a blank screen, the cursor at the top left.
    void clear();

    char at(int column, int row) const { return cells_[row * kTextColumns + column]; }
    std::string_view row(int row) const {
        return std::string_view(&cells_[row * kTextColumns], kTextColumns);
    }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }

    // Grows by one with every write or clear that can have changed the picture.
    uint64_t changes() const { return changes_; }

  private:
    void new_line();

    std::array<char, kTextColumns * kTextRows> cells_{};
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    uint64_t changes_ = 0;
};

// The picture of the screen, light grey on black in the built-in font: 640 x 400 ARGB8888
// pixels, rows top to bottom without padding (as SDL_UpdateTexture takes them with a pitch of
// 2560 bytes). Throws std::invalid_argument when `pixels` does not hold exactly 640 x 400.
void render_text_screen(const TextScreen& screen, std::span<uint32_t> pixels);

}  // namespace relief

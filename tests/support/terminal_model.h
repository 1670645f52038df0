#pragma once
// A terminal as far as the half-block picture uses one, to read an update back: a grid of cells,
// each a glyph and the two colours it was drawn in, the cursor, with xterm's hold at the last
// column, and the colours in use. It takes printable ASCII, the four block glyphs, cursor moves
// (CUP, CUD, CUF, CUB), colours (SGR 0, 38 and 48 in both the 24-bit and the 256-colour
// forms) and synchronized-output mode 2026; anything else is an error, as is a glyph that
// would wrap to the next line.
//
// Only a window of the terminal is kept, so that a picture placed far out can be read; what is
// drawn outside it is counted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relief::testing {

class TerminalModel {
  public:
    // A colour as SGR named it: 0xRRGGBB for the 24-bit form, the index for the 256-colour one.
    static constexpr uint32_t kDefault = 0xFFFFFFFF;  // after SGR 0, or nothing named yet
    struct Ink {
        uint32_t value = kDefault;
        bool indexed = false;
        bool operator==(const Ink&) const = default;
    };
    struct Shown {
        char32_t glyph = U' ';
        Ink foreground;
        Ink background;
    };
    // A cell's two halves as its glyph shows them; kDefault for a glyph that is not a block or
    // a blank.
    struct Halves {
        Ink top;
        Ink bottom;
    };

    // A terminal of the given size, keeping the window of columns x rows cells at left, top.
    TerminalModel(int64_t terminal_columns, int64_t terminal_rows, int64_t left, int64_t top,
                  int64_t columns, int64_t rows);

    // Reads the bytes; false at the first it does not take, with error saying why.
    bool feed(std::string_view bytes);
    const std::string& error() const { return error_; }

    // A cell of the window, by its terminal position; show sets one, as a terminal showing
    // something already would have it.
    const Shown& at(int64_t column, int64_t row) const;
    void show(int64_t column, int64_t row, const Shown& cell);
    Halves halves(int64_t column, int64_t row) const;

    // Glyphs drawn outside the window: blanks, and anything else.
    int64_t blanks_outside() const { return blanks_outside_; }
    int64_t glyphs_outside() const { return glyphs_outside_; }

  private:
    bool kept(int64_t column, int64_t row) const;  // inside the window
    std::size_t index(int64_t column, int64_t row) const;
    bool fail(std::string reason);
    bool control_sequence(std::string_view& bytes);
    bool colours(const std::vector<int64_t>& parameters);
    void draw(char32_t glyph);

    int64_t terminal_columns_;
    int64_t terminal_rows_;
    int64_t left_;
    int64_t top_;
    int64_t columns_;
    int64_t rows_;
    std::vector<Shown> cells_;
    int64_t row_ = 0;
    int64_t column_ = 0;
    bool at_edge_ = false;  // a glyph went into the last column: the cursor waits there
    Ink foreground_;
    Ink background_;
    int64_t blanks_outside_ = 0;
    int64_t glyphs_outside_ = 0;
    std::string error_;
};

}  // namespace relief::testing

#include "hosts/terminal/frame_diff_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace relief {

namespace {

// The longest update of one cell, but for its cursor move "ESC[row;columnH": both colours in
// one "ESC[38;2;255;255;255;48;2;255;255;255m", and the three bytes of the block.
constexpr std::size_t kCellBytesBesideTheMove = 36 + 3;
constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";  // U+2580

class Writer {
  public:
    explicit Writer(char* out) : start_(out), at_(out) {}
    void text(const char* s, std::size_t n) {
        std::memcpy(at_, s, n);
        at_ += n;
    }
    template <std::size_t N>
    void text(const char (&s)[N]) {
        text(s, N - 1);
    }
    void byte(char c) { *at_++ = c; }
    void number(uint32_t n) {
        char digits[10] = {};
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (count > 0)
            byte(digits[--count]);
    }
    // "38;2;r;g;b" or "38;5;n" after the layer's first digit (3 foreground, 4 background).
    void colour(char layer, uint32_t ink, ColourDepth depth) {
        byte(layer);
        byte('8');
        if (depth == ColourDepth::TrueColour) {
            text(";2;");
            number(ink >> 16 & 0xFF);
            byte(';');
            number(ink >> 8 & 0xFF);
            byte(';');
            number(ink & 0xFF);
        } else {
            text(";5;");
            number(ink);
        }
    }
    // "ESC[row;columnH", both counted from 1.
    void move(int row, int column) {
        text("\x1b[");
        number(static_cast<uint32_t>(row));
        byte(';');
        number(static_cast<uint32_t>(column));
        byte('H');
    }
    std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

  private:
    char* start_ = nullptr;
    char* at_ = nullptr;
};

std::size_t decimal_digits(int64_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The background colour at its longest, "ESC[48;2;255;255;255m".
constexpr std::size_t kBorderColourBytes = 20;

// The part of the terminal the border is painted in.
struct BorderArea {
    int64_t columns = 0;
    int64_t rows = 0;
};
BorderArea border_area(const Border& border) {
    return {std::clamp<int64_t>(border.terminal_columns, 0, kMaxBorderColumns),
            std::clamp<int64_t>(border.terminal_rows, 0, kMaxBorderRows)};
}

// Blanks from column `from` up to `to` (counted from 0) of a row, when there are any.
void write_blanks(Writer& w, int64_t row, int64_t from, int64_t to) {
    if (from >= to)
        return;
    w.move(static_cast<int>(row + 1), static_cast<int>(from + 1));
    for (int64_t column = from; column < to; ++column)
        w.byte(' ');
}

// Paints every cell of the border area outside the picture, row by row.
void write_border(Writer& w, const Border& border, const PictureFit& fit, ColourDepth depth) {
    w.text("\x1b[");
    w.colour('4', border.ink, depth);
    w.byte('m');
    const BorderArea area = border_area(border);
    const int64_t below = int64_t{fit.top} + fit.rows;      // the first row under the picture
    const int64_t right = int64_t{fit.left} + fit.columns;  // the first column after it
    for (int64_t row = 0; row < area.rows; ++row) {
        if (row < fit.top || row >= below) {
            write_blanks(w, row, 0, area.columns);
            continue;
        }
        write_blanks(w, row, 0, std::min<int64_t>(fit.left, area.columns));
        write_blanks(w, row, right, area.columns);
    }
}

}  // namespace

std::size_t frame_diff_capacity(const PictureFit& fit, const Border& border) {
    // The picture may sit anywhere in a terminal as large as an int counts, so the cursor move
    // is as long as the last row's and column's numbers.
    const std::size_t move = 4 + decimal_digits(int64_t{fit.top} + fit.rows) +
                             decimal_digits(int64_t{fit.left} + fit.columns);
    // The border: a move to each of its rows' two runs, at most, and a blank per cell.
    const BorderArea area = border_area(border);
    const std::size_t border_move = 4 + decimal_digits(area.rows) + decimal_digits(area.columns);
    const std::size_t border_bytes =
        kBorderColourBytes + static_cast<std::size_t>(area.rows) * 2 * border_move +
        static_cast<std::size_t>(area.rows) * static_cast<std::size_t>(area.columns);
    return static_cast<std::size_t>(fit.columns) * static_cast<std::size_t>(fit.rows) *
               (move + kCellBytesBesideTheMove) +
           border_bytes + sizeof kBeginSynchronizedUpdate + sizeof kEndSynchronizedUpdate;
}

std::size_t encode_border_update(const Border& border, const PictureFit& fit, ColourDepth depth,
                                 std::span<char> out) {
    Writer w(out.data());
    w.text(kBeginSynchronizedUpdate);
    if (border.ink != kNoInk)
        write_border(w, border, fit, depth);
    w.text(kEndSynchronizedUpdate);
    return w.size();
}

std::size_t encode_frame_diff(std::span<const Cell> previous, std::span<const Cell> current,
                              const PictureFit& fit, ColourDepth depth, UpdateStart start,
                              const Border& border, std::span<char> out) {
    Writer w(out.data());
    w.text(kBeginSynchronizedUpdate);
    const bool everything = start == UpdateStart::Whole;
    uint32_t foreground = kNoInk;
    uint32_t background = kNoInk;
    if (border.ink != kNoInk) {
        write_border(w, border, fit, depth);
        background = border.ink;
    }
    int cursor_row = -1;
    int cursor_column = -1;
    std::size_t i = 0;
    for (int y = 0; y < fit.rows; ++y) {
        for (int x = 0; x < fit.columns; ++x, ++i) {
            const Cell cell = current[i];
            if (!everything && previous[i] == cell)
                continue;
            const int row = fit.top + y;
            const int column = fit.left + x;
            if (row != cursor_row || column != cursor_column)
                w.move(row + 1, column + 1);
            const bool new_foreground = cell.top != foreground;
            const bool new_background = cell.bottom != background;
            if (new_foreground || new_background) {
                w.text("\x1b[");
                if (new_foreground)
                    w.colour('3', cell.top, depth);
                if (new_foreground && new_background)
                    w.byte(';');
                if (new_background)
                    w.colour('4', cell.bottom, depth);
                w.byte('m');
            }
            w.text(kUpperHalfBlock);
            foreground = cell.top;
            background = cell.bottom;
            cursor_row = row;
            cursor_column = column + 1;
        }
    }
    w.text(kEndSynchronizedUpdate);
    return w.size();
}

}  // namespace relief

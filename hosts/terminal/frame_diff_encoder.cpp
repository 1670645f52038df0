#include "hosts/terminal/frame_diff_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace relief {

namespace {

// The longest update of one cell, but for its cursor move "ESC[row;columnH": both colours in
// one "ESC[38;2;255;255;255;48;2;255;255;255m", and the three bytes of a block.
constexpr std::size_t kCellBytesBesideTheMove = 36 + 3;

// A cell shows its two halves as one of four glyphs: the upper-half block with the top in the
// foreground, the lower-half block the other way round, and a cell of one colour as a blank in
// the background or a full block in the foreground. Which one is drawn follows the colours in
// use, so that as few as possible are named.
constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";  // U+2580
constexpr char kLowerHalfBlock[] = "\xe2\x96\x84";  // U+2584
constexpr char kFullBlock[] = "\xe2\x96\x88";       // U+2588

std::size_t decimal_digits(int64_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Each byte's decimal digits, padded to four bytes, and how many there are.
struct ByteText {
    char digits[4];
    uint8_t count;
};
constexpr std::array<ByteText, 256> kByteTexts = [] {
    std::array<ByteText, 256> texts{};
    for (int n = 0; n < 256; ++n) {
        ByteText& t = texts[static_cast<std::size_t>(n)];
        t.count = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        int at = t.count;
        for (int v = n; at > 0; v /= 10)
            t.digits[--at] = static_cast<char>('0' + v % 10);
    }
    return texts;
}();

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
    // "38;2;r;g;b" or "38;5;n" after the layer's first digit (3 foreground, 4 background),
    // written through a pointer of its own, which the compiler keeps in a register.
    void colour(char layer, uint32_t ink, ColourDepth depth) {
        char* p = at_;
        p[0] = layer;
        p[1] = '8';
        p[2] = ';';
        p[4] = ';';
        if (depth == ColourDepth::TrueColour) {
            p[3] = '2';
            p = small_number(p + 5, ink >> 16);
            *p++ = ';';
            p = small_number(p, ink >> 8);
            *p++ = ';';
            p = small_number(p, ink);
        } else {
            p[3] = '5';
            p = small_number(p + 5, ink);
        }
        at_ = p;
    }
    // "ESC[row;columnH", both counted from 1.
    void move(int64_t row, int64_t column) {
        text("\x1b[");
        number(static_cast<uint32_t>(row));
        byte(';');
        number(static_cast<uint32_t>(column));
        byte('H');
    }
    // The same move, "ESC[rowH" to the first column.
    void short_move(int64_t row, int64_t column) {
        if (column != 1) {
            move(row, column);
            return;
        }
        text("\x1b[");
        number(static_cast<uint32_t>(row));
        byte('H');
    }
    // "ESC[nX" for a relative move of n cells, "ESC[X" for one.
    void step(int64_t n, char direction) {
        text("\x1b[");
        if (n != 1)
            number(static_cast<uint32_t>(n));
        byte(direction);
    }
    std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

  private:
    // A number of 0..255 at p, and where it ends; the table's four bytes are copied whole,
    // which the capacity's slack of the end marker leaves room for.
    static char* small_number(char* p, uint32_t n) {
        const ByteText& t = kByteTexts[n & 0xFF];
        std::memcpy(p, t.digits, sizeof t.digits);
        return p + t.count;
    }

    char* start_ = nullptr;
    char* at_ = nullptr;
};

// The lengths of short_move and of step.
std::size_t move_bytes(int64_t row, int64_t column) {
    return 3 + decimal_digits(row) + (column == 1 ? 0 : 1 + decimal_digits(column));
}
std::size_t step_bytes(int64_t n) {
    return n == 0 ? 0 : n == 1 ? 3 : 3 + decimal_digits(n);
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
    w.move(row + 1, from + 1);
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

// The colours the terminal draws with, as the update has left them.
struct Pen {
    uint32_t foreground = kNoInk;
    uint32_t background = kNoInk;
};

// Names whichever of the two colours the pen does not have yet, both in one sequence.
void set_pen(Writer& w, Pen& pen, uint32_t foreground, uint32_t background, ColourDepth depth) {
    const bool new_foreground = foreground != pen.foreground;
    const bool new_background = background != pen.background;
    if (!new_foreground && !new_background)
        return;
    w.text("\x1b[");
    if (new_foreground)
        w.colour('3', foreground, depth);
    if (new_foreground && new_background)
        w.byte(';');
    if (new_background)
        w.colour('4', background, depth);
    w.byte('m');
    pen = {foreground, background};
}

bool shows(const Cell& cell, uint32_t ink) {
    return cell.top == ink || cell.bottom == ink;
}

// Draws a cell with the glyph that keeps most of the pen. A cell of one colour the pen lacks
// takes the place of the colour the next cell (kNoInk for none) does not show.
void draw_cell(Writer& w, Pen& pen, const Cell& cell, const Cell& next, ColourDepth depth) {
    Pen wanted = pen;
    std::string_view glyph = kUpperHalfBlock;
    if (cell.top == cell.bottom) {
        const uint32_t ink = cell.top;
        if (pen.background == ink) {
            glyph = " ";
        } else if (pen.foreground == ink ||
                   (shows(next, pen.background) && !shows(next, pen.foreground))) {
            wanted.foreground = ink;
            glyph = kFullBlock;
        } else {
            wanted.background = ink;
            glyph = " ";
        }
    } else {
        const int upper_changes = (pen.foreground != cell.top) + (pen.background != cell.bottom);
        const int lower_changes = (pen.foreground != cell.bottom) + (pen.background != cell.top);
        const bool lower = lower_changes < upper_changes;
        wanted = lower ? Pen{cell.bottom, cell.top} : Pen{cell.top, cell.bottom};
        glyph = lower ? kLowerHalfBlock : kUpperHalfBlock;
    }
    set_pen(w, pen, wanted.foreground, wanted.background, depth);
    w.text(glyph.data(), glyph.size());
}

// Whether the pen draws the cell as it stands, and the bytes of its glyph then.
bool held(const Cell& c, const Pen& pen) {
    if (c.top == c.bottom)
        return c.top == pen.foreground || c.top == pen.background;
    return (c.top == pen.foreground && c.bottom == pen.background) ||
           (c.top == pen.background && c.bottom == pen.foreground);
}
std::size_t glyph_bytes(const Cell& c, const Pen& pen) {
    return c.top == c.bottom && c.top == pen.background ? 1 : 3;
}

// Whether the pen as it stands draws the cells again, in at most limit bytes.
bool redraw_within(const Cell* cells, int64_t count, const Pen& pen, std::size_t limit) {
    std::size_t bytes = 0;
    for (int64_t i = 0; i < count; ++i) {
        bytes += glyph_bytes(cells[i], pen);
        if (!held(cells[i], pen) || bytes > limit)
            return false;
    }
    return true;
}

// Where the cursor is, counted from 0; a row of -1 when it is not known. After the picture's
// last column it is taken as unknown: at the terminal's edge a terminal holds it there until
// the next glyph, and a relative move from it would start one cell short.
struct Cursor {
    int64_t row = -1;
    int64_t column = 0;
};

// Moves the cursor to a cell of a later row, or a later cell of its own row with nothing
// between worth drawing again, by whichever is shortest: an absolute move or one down and
// across.
void move_cursor(Writer& w, const Cursor& cursor, int64_t row, int64_t column) {
    if (cursor.row == row && cursor.column == column)
        return;
    const std::size_t absolute = move_bytes(row + 1, column + 1);
    if (cursor.row >= 0 && cursor.row <= row) {
        const int64_t across = column - cursor.column;
        const std::size_t relative =
            step_bytes(row - cursor.row) + step_bytes(across < 0 ? -across : across);
        if (relative < absolute) {
            if (row != cursor.row)
                w.step(row - cursor.row, 'B');
            if (across != 0)
                w.step(across < 0 ? -across : across, across < 0 ? 'D' : 'C');
            return;
        }
    }
    w.short_move(row + 1, column + 1);
}

}  // namespace

std::size_t frame_diff_capacity(const PictureFit& fit, const Border& border) {
    // The picture may sit anywhere in a terminal as large as an int counts, so the cursor move
    // is as long as the last row's and column's numbers. A relative move, or cells drawn again
    // in place of one, is only ever chosen when shorter.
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
    Pen pen;
    if (border.ink != kNoInk) {
        write_border(w, border, fit, depth);
        pen.background = border.ink;
    }
    const int64_t columns = fit.columns;
    constexpr Cell kNothingNext{};
    Cursor cursor;
    for (int64_t y = 0; y < fit.rows; ++y) {
        const Cell* was = &previous[static_cast<std::size_t>(y * columns)];
        const Cell* now = &current[static_cast<std::size_t>(y * columns)];
        const int64_t row = fit.top + y;
        const auto changed = [&](int64_t x) { return everything || !(was[x] == now[x]); };
        for (int64_t x = 0;; ++x) {
            while (x < columns && !changed(x))
                ++x;
            if (x == columns)
                break;
            const int64_t column = fit.left + x;
            if (cursor.row == row && cursor.column < column) {
                // Unchanged cells in between: drawn again where that is shorter than the move.
                const int64_t gap = column - cursor.column;
                const Cell* skipped = now + (x - gap);
                if (redraw_within(skipped, gap, pen, step_bytes(gap))) {
                    for (int64_t i = 0; i < gap; ++i)
                        draw_cell(w, pen, skipped[i], kNothingNext, depth);
                    cursor.column = column;
                }
            }
            move_cursor(w, cursor, row, column);
            const bool next_drawn = x + 1 < columns && changed(x + 1);
            draw_cell(w, pen, now[x], next_drawn ? now[x + 1] : kNothingNext, depth);
            cursor = {x + 1 < columns ? row : -1, column + 1};
        }
    }
    w.text(kEndSynchronizedUpdate);
    return w.size();
}

}  // namespace relief

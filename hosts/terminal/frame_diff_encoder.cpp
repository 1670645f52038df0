#include "hosts/terminal/frame_diff_encoder.h"

#include <cstdint>
#include <cstring>

namespace relief {

namespace {

// The longest update of one cell, but for its cursor move "ESC[row;columnH": both colours in
// one "ESC[38;2;255;255;255;48;2;255;255;255m", and the three bytes of the block.
constexpr std::size_t kCellBytesBesideTheMove = 36 + 3;
constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";  // U+2580
// Default colours, then erase: the border around the picture is the terminal's own background.
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";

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

}  // namespace

std::size_t frame_diff_capacity(const PictureFit& fit) {
    // The picture may sit anywhere in a terminal as large as an int counts, so the cursor move
    // is as long as the last row's and column's numbers.
    const std::size_t move = 4 + decimal_digits(int64_t{fit.top} + fit.rows) +
                             decimal_digits(int64_t{fit.left} + fit.columns);
    return static_cast<std::size_t>(fit.columns) * static_cast<std::size_t>(fit.rows) *
               (move + kCellBytesBesideTheMove) +
           sizeof kBeginSynchronizedUpdate + sizeof kClearScreen + sizeof kEndSynchronizedUpdate;
}

std::size_t encode_frame_diff(std::span<const Cell> previous, std::span<const Cell> current,
                              const PictureFit& fit, ColourDepth depth, UpdateStart start,
                              std::span<char> out) {
    Writer w(out.data());
    w.text(kBeginSynchronizedUpdate);
    const bool everything = start == UpdateStart::FromBlankScreen;
    if (everything)
        w.text(kClearScreen);
    uint32_t foreground = kNoInk;
    uint32_t background = kNoInk;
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
            if (row != cursor_row || column != cursor_column) {
                w.text("\x1b[");
                w.number(static_cast<uint32_t>(row + 1));
                w.byte(';');
                w.number(static_cast<uint32_t>(column + 1));
                w.byte('H');
            }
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

/*
 * Interprets a stream of terminal output and keeps the resulting cells, so that a test can check
 * what would be on show. feed splits the bytes into glyphs, which draw places at the cursor, and
 * escape sequences, which control_sequence consumes, passing colour changes on to colours. Cursor,
 * colours and the hold at the last column persist between feeds, so an update may come in several
 * pieces. The first thing not understood stops the reading through fail, with what came before it
 * already applied.
 */
#include "tests/support/terminal_model.h"

#include <algorithm>
#include <utility>

namespace relief::testing {

namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';
constexpr char32_t kFullBlock = U'\u2588';

}  // namespace

TerminalModel::TerminalModel(int64_t terminal_columns, int64_t terminal_rows, int64_t left,
                             int64_t top, int64_t columns, int64_t rows)
    : terminal_columns_(terminal_columns),
      terminal_rows_(terminal_rows),
      left_(left),
      top_(top),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows)) {}

// Returns false so that a caller can record the reason and give up in one return statement.
bool TerminalModel::fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool TerminalModel::kept(int64_t column, int64_t row) const {
    return row >= top_ && row < top_ + rows_ && column >= left_ && column < left_ + columns_;
}

// Row by row from the window's corner: with left 10, top 5 and 80 columns, column 12 of row 6 is
// cell 82. The position must be inside the window, which kept tells.
std::size_t TerminalModel::index(int64_t column, int64_t row) const {
    return static_cast<std::size_t>((row - top_) * columns_ + (column - left_));
}

const TerminalModel::Shown& TerminalModel::at(int64_t column, int64_t row) const {
    return cells_[index(column, row)];
}

void TerminalModel::show(int64_t column, int64_t row, const Shown& cell) {
    cells_[index(column, row)] = cell;
}

// A half block paints its own half in the foreground and leaves the other in the background, so
// the two glyphs with swapped colours look the same here.
TerminalModel::Halves TerminalModel::halves(int64_t column, int64_t row) const {
    const Shown& cell = at(column, row);
    switch (cell.glyph) {
        case kUpperHalf:
            return {cell.foreground, cell.background};
        case kLowerHalf:
            return {cell.background, cell.foreground};
        case kFullBlock:
            return {cell.foreground, cell.foreground};
        case U' ':
            return {cell.background, cell.background};
        default:
            return {};
    }
}

void TerminalModel::draw(char32_t glyph) {
    if (kept(column_, row_)) {
        cells_[index(column_, row_)] = {glyph, foreground_, background_};
    } else if (glyph == U' ') {
        ++blanks_outside_;
    } else {
        ++glyphs_outside_;
    }
    // The cursor never leaves the row: in the last column it stays put and only the hold is set.
    if (column_ + 1 < terminal_columns_)
        ++column_;
    else
        at_edge_ = true;
}

// Each call needs whole glyphs and whole sequences, since one cut off at the end of bytes is an
// error and is not carried over to the next call.
bool TerminalModel::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        if (first == 0x1b) {
            if (!control_sequence(bytes))
                return false;
            continue;
        }
        char32_t glyph = first;
        std::size_t length = 1;
        if (first >= 0x80) {
            // Only the three-byte forms of U+0800..U+FFFF are taken.
            if ((first & 0xF0) != 0xE0 || bytes.size() < 3 ||
                (static_cast<unsigned char>(bytes[1]) & 0xC0) != 0x80 ||
                (static_cast<unsigned char>(bytes[2]) & 0xC0) != 0x80)
                return fail("a byte that starts no glyph: " + std::to_string(first));
            // Four, six and six payload bits: E2 96 80 gives 0x2000 | 0x580 | 0, which is U+2580.
            glyph = (first & 0x0Fu) << 12 | (static_cast<unsigned char>(bytes[1]) & 0x3Fu) << 6 |
                    (static_cast<unsigned char>(bytes[2]) & 0x3Fu);
            length = 3;
        } else if (first < 0x20 || first == 0x7F) {
            return fail("a control character: " + std::to_string(first));
        }
        // Filling the last column is fine; only a further glyph without a cursor move between them
        // fails.
        if (at_edge_)
            return fail("a glyph after the last column, which wraps");
        draw(glyph);
        bytes.remove_prefix(length);
    }
    return true;
}

// Expects bytes to start at the escape and removes the sequence from it once the final byte is
// found, so feed goes on right behind it.
bool TerminalModel::control_sequence(std::string_view& bytes) {
    if (bytes.size() < 3 || bytes[1] != '[')
        return fail("an escape that starts no control sequence");
    std::size_t at = 2;
    const bool private_mode = bytes[at] == '?';
    if (private_mode)
        ++at;
    std::vector<int64_t> parameters{-1};  // -1: left out
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == ';') {
            parameters.push_back(-1);
        } else if (c >= '0' && c <= '9') {
            int64_t& p = parameters.back();
            // The cap keeps a long run of digits from overflowing: even ten times 2^40 fits in 64
            // bits.
            p = std::min<int64_t>((p < 0 ? 0 : p) * 10 + (c - '0'), int64_t{1} << 40);
        } else {
            break;
        }
    }
    if (at == bytes.size())
        return fail("a control sequence cut short");
    const char final_byte = bytes[at];
    bytes.remove_prefix(at + 1);
    if (private_mode) {
        if (parameters.size() == 1 && parameters[0] == 2026 &&
            (final_byte == 'h' || final_byte == 'l'))
            return true;
        return fail(std::string("a private mode other than 2026: ") + final_byte);
    }
    if (final_byte == 'm')
        return colours(parameters);
    // Left out, empty and 0 all mean 1 for cursor moves, so "ESC[;5H" goes to row 1, column 5.
    const auto parameter = [&](std::size_t i) {
        return i < parameters.size() && parameters[i] > 0 ? parameters[i] : 1;
    };
    // Cursor moves release the hold at the last column. Colours and mode 2026 have returned above
    // and leave it set, so a colour change there does not make room for another glyph.
    at_edge_ = false;
    switch (final_byte) {
        case 'H':
            if (parameters.size() > 2)
                return fail("a cursor position of more than two numbers");
            // Positions arrive counted from 1 and are stored from 0; one beyond the terminal lands
            // on its last row or column.
            row_ = std::min(parameter(0), terminal_rows_) - 1;
            column_ = std::min(parameter(1), terminal_columns_) - 1;
            return true;
        case 'B':
            row_ = std::min(terminal_rows_ - 1, row_ + parameter(0));
            return parameters.size() == 1 || fail("CUD takes one number");
        case 'C':
            column_ = std::min(terminal_columns_ - 1, column_ + parameter(0));
            return parameters.size() == 1 || fail("CUF takes one number");
        case 'D':
            column_ = std::max<int64_t>(0, column_ - parameter(0));
            return parameters.size() == 1 || fail("CUB takes one number");
        default:
            return fail(std::string("a control sequence it does not take: ") + final_byte);
    }
}

bool TerminalModel::colours(const std::vector<int64_t>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // An empty parameter counts as 0, so a bare "ESC[m" resets both colours.
        const int64_t p = parameters[i] < 0 ? 0 : parameters[i];
        if (p == 0) {
            foreground_ = background_ = Ink{};
            continue;
        }
        if (p != 38 && p != 48)
            return fail("an SGR attribute other than a colour: " + std::to_string(p));
        Ink& ink = p == 38 ? foreground_ : background_;
        const auto component = [&](std::size_t j) {
            return j < parameters.size() && parameters[j] >= 0 && parameters[j] <= 255;
        };
        // i moves to the colour's last number and the loop steps past it, so one sequence can set
        // both: 38;5;12;48;2;1;2;3 makes the foreground index 12 and the background 0x010203.
        if (i + 2 < parameters.size() && parameters[i + 1] == 5 && component(i + 2)) {
            ink = {static_cast<uint32_t>(parameters[i + 2]), true};
            i += 2;
        } else if (i + 4 < parameters.size() && parameters[i + 1] == 2 && component(i + 2) &&
                   component(i + 3) && component(i + 4)) {
            ink = {static_cast<uint32_t>(parameters[i + 2] << 16 | parameters[i + 3] << 8 |
                                         parameters[i + 4]),
                   false};
            i += 4;
        } else {
            return fail("a colour in neither the 24-bit nor the 256-colour form");
        }
    }
    return true;
}

}  // namespace relief::testing

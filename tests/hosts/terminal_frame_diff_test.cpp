// The bytes that bring a terminal from one picture to the next.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hosts/terminal/frame_diff_encoder.h"
#include "tests/support/terminal_model.h"

namespace relief {
namespace {

const std::string kBegin = "\x1b[?2026h";
const std::string kEnd = "\x1b[?2026l";
const std::string kBlock = "\xe2\x96\x80";
const std::string kLower = "\xe2\x96\x84";
const std::string kFull = "\xe2\x96\x88";

struct Pictures {
    explicit Pictures(const PictureFit& f, Cell fill = {0x102030, 0x405060})
        : fit(f), previous(static_cast<std::size_t>(f.columns * f.rows), fill), current(previous) {}
    Cell& at(int x, int y) { return current[static_cast<std::size_t>(y * fit.columns + x)]; }
    std::string encode(ColourDepth depth = ColourDepth::TrueColour,
                       UpdateStart start = UpdateStart::FromPrevious, const Border& border = {}) {
        // Room beyond the capacity, so an update that overruns it fails here rather than
        // writing past the buffer.
        const std::size_t capacity = frame_diff_capacity(fit, border);
        std::vector<char> out(capacity + 4096);
        const std::size_t n = encode_frame_diff(previous, current, fit, depth, start, border, out);
        EXPECT_LE(n, capacity);
        return {out.data(), n};
    }
    PictureFit fit;
    std::vector<Cell> previous;
    std::vector<Cell> current;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FrameDiffEncoder, UnchangedFrameSendsOnlyTheSyncMarkers) {
    Pictures p({64, 24, 8, 0});
    EXPECT_EQ(p.encode(), kBegin + kEnd);
}

TEST(FrameDiffEncoder, OneChangedPixelSendsOneCell) {
    // Cell (5, 3) of a picture placed at column 8, row 2: terminal position row 6, column 14.
    Pictures p({64, 24, 8, 2});
    p.at(5, 3).bottom = 0xFF0001;
    EXPECT_EQ(p.encode(), kBegin + "\x1b[6;14H\x1b[38;2;16;32;48;48;2;255;0;1m" + kBlock + kEnd);
}

// Colours are named only when the pen lacks them, the glyph chosen to keep what it has; the
// cursor moves by the shortest way, or not at all where drawing unchanged cells again is
// shorter still.
TEST(FrameDiffEncoder, EachCellCostsAsFewBytesAsItCan) {
    const uint32_t a = 0x010101, b = 0x020202, c = 0x030303, d = 0x040404, e = 0x050505,
                   f = 0x060606;
    const std::string ab = "\x1b[38;2;1;1;1;48;2;2;2;2m";
    struct Change {
        int x;
        int y;
        Cell cell;
        bool shown_already = false;  // the same before: unchanged
    };
    struct Case {
        const char* what;
        PictureFit fit;
        std::vector<Change> changes;
        std::string update;
    };
    const Case cases[] = {
        {"a gap moved over, one colour named, the next row by an absolute move",
         {10, 2, 0, 0},
         {{2, 0, {0xAAAAAA, 0x000001}},
          {3, 0, {0xAAAAAA, 0x000001}},
          {6, 0, {0xAAAAAA, 0x000002}},
          {0, 1, {0x000003, 0x000002}}},
         "\x1b[1;3H\x1b[38;2;170;170;170;48;2;0;0;1m" + kBlock + kBlock +
             "\x1b[2C\x1b[48;2;0;0;2m" + kBlock + "\x1b[2H\x1b[38;2;0;0;3m" + kBlock},
        {"the lower half for a shared colour; a blank or a full block for one colour",
         {10, 1, 0, 0},
         {{0, 0, {a, b}}, {1, 0, {b, c}}, {2, 0, {c, c}}, {3, 0, {b, b}}, {4, 0, {d, d}}},
         "\x1b[1H" + ab + kBlock + "\x1b[38;2;3;3;3m" + kLower + kFull + " \x1b[48;2;4;4;4m "},
        {"a cell of one colour replaces the colour the next cell does not show",
         {10, 1, 0, 0},
         {{0, 0, {c, d}}, {1, 0, {e, e}}, {2, 0, {d, f}}},
         "\x1b[1H\x1b[38;2;3;3;3;48;2;4;4;4m" + kBlock + "\x1b[38;2;5;5;5m" + kFull +
             "\x1b[38;2;6;6;6m" + kLower},
        {"unchanged cells the pen draws are drawn again where shorter than the move",
         {10, 1, 0, 0},
         {{0, 0, {a, b}},
          {1, 0, {a, b}, true},
          {2, 0, {b, a}},
          {3, 0, {b, b}, true},
          {4, 0, {b, b}, true},
          {5, 0, {a, a}},
          {8, 0, {a, b}}},
         "\x1b[1H" + ab + kBlock + kBlock + kLower + "  " + kFull + "\x1b[2C" + kBlock},
        {"down, and back or not at all, where shorter than an absolute move",
         {10, 3, 20, 5},
         {{3, 0, {a, b}}, {3, 1, {a, b}}, {4, 2, {a, b}}},
         "\x1b[6;24H" + ab + kBlock + "\x1b[B\x1b[D" + kBlock + "\x1b[B" + kBlock},
        {"after the picture's last column the cursor is not taken as known",
         {10, 2, 0, 0},
         {{9, 0, {a, b}}, {9, 1, {a, b}}},
         "\x1b[1;10H" + ab + kBlock + "\x1b[2;10H" + kBlock},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Pictures p(test.fit);
        for (const Change& change : test.changes) {
            p.at(change.x, change.y) = change.cell;
            if (change.shown_already)
                p.previous[static_cast<std::size_t>(change.y * test.fit.columns + change.x)] =
                    change.cell;
        }
        EXPECT_EQ(p.encode(), kBegin + test.update + kEnd);
    }
}

TEST(FrameDiffEncoder, PaletteDepthNamesIndices) {
    Pictures p({4, 1, 0, 0}, {16, 16});
    p.at(1, 0) = {196, 21};
    EXPECT_EQ(p.encode(ColourDepth::Palette256),
              kBegin + "\x1b[1;2H\x1b[38;5;196;48;5;21m" + kBlock + kEnd);
}

// A whole update draws every cell over what is there, erasing nothing first.
TEST(FrameDiffEncoder, WholeUpdateAndUnknownCellsSendEverything) {
    Pictures p({64, 24, 8, 0});
    const std::string whole = p.encode(ColourDepth::TrueColour, UpdateStart::Whole);
    EXPECT_EQ(whole.substr(0, kBegin.size() + 6), kBegin + "\x1b[1;9H");
    EXPECT_EQ(count_of(whole, kBlock), 64u * 24u);
    EXPECT_EQ(count_of(whole, "H"), 24u);  // one cursor move per row
    EXPECT_EQ(count_of(whole, "m"), 1u);   // one colour change for all cells
    EXPECT_EQ(whole.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(whole.find("\x1b[J"), std::string::npos);
    EXPECT_EQ(whole.find('K'), std::string::npos);

    std::fill(p.previous.begin(), p.previous.end(), Cell{});  // kNoInk: nothing known
    EXPECT_EQ(count_of(p.encode(), kBlock), 64u * 24u);
}

// Frame after frame, the updates read back by a terminal model show every cell of the picture
// in its intended colours, in the form the depth names them in, and every cell around it in
// the border's, painted once. The colours come from a few, so that runs, shared colours, cells of
// one colour and short gaps all turn up; one picture reaches the terminal's last column and
// row, and one is a single column.
TEST(FrameDiffEncoder, UpdatesDecodeToTheIntendedCells) {
    struct Depth {
        ColourDepth depth;
        uint32_t inks[5];
        uint32_t border;  // none of the picture's
    };
    const Depth depths[] = {
        {ColourDepth::TrueColour, {0x000000, 0xFF8000, 0x102030, 0x0A0B0C, 0xFFFFFF}, 0x4D2420},
        {ColourDepth::Palette256, {16, 231, 52, 255, 100}, 236},
    };
    struct Placement {
        PictureFit fit;
        int terminal_columns;
        int terminal_rows;
    };
    const Placement placements[] = {
        {{10, 4, 1, 1}, 13, 6}, {{8, 5, 4, 1}, 12, 6}, {{1, 5, 3, 0}, 5, 5}};
    uint32_t random = 0x9E3779B9;
    const auto next_random = [&random] {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return random;
    };
    for (const Depth& depth : depths) {
        for (const Placement& place : placements) {
            const PictureFit& fit = place.fit;
            Pictures p(fit, Cell{});  // nothing known: the first update draws everything
            testing::TerminalModel terminal(place.terminal_columns, place.terminal_rows, 0, 0,
                                            place.terminal_columns, place.terminal_rows);
            for (int frame = 0; frame < 12; ++frame) {
                SCOPED_TRACE(::testing::Message()
                             << "depth " << static_cast<int>(depth.depth) << ", " << fit.columns
                             << " x " << fit.rows << ", frame " << frame);
                p.previous = p.current;
                // Fewer changes in later frames, and fewer colours in some; in one, only the
                // last column changes, so each changed cell is one row below the one before.
                const uint32_t inks = frame % 3 == 2 ? 2 : 5;
                for (std::size_t i = 0; i < p.current.size(); ++i) {
                    Cell& cell = p.current[i];
                    if (frame == 9) {
                        if (i % fit.columns == static_cast<std::size_t>(fit.columns - 1))
                            cell = {cell.bottom == depth.inks[0] ? depth.inks[1] : depth.inks[0],
                                    cell.top};
                    } else if (frame == 0 || next_random() % (2 + frame % 4) == 0) {
                        cell = {depth.inks[next_random() % inks], depth.inks[next_random() % inks]};
                    }
                }
                const Border border{place.terminal_columns, place.terminal_rows,
                                    frame == 0 ? depth.border : kNoInk};
                const UpdateStart start =
                    frame == 6 ? UpdateStart::Whole : UpdateStart::FromPrevious;
                ASSERT_TRUE(terminal.feed(p.encode(depth.depth, start, border)))
                    << terminal.error();
                for (int y = 0; y < place.terminal_rows; ++y) {
                    for (int x = 0; x < place.terminal_columns; ++x) {
                        const bool inside = x >= fit.left && x < fit.left + fit.columns &&
                                            y >= fit.top && y < fit.top + fit.rows;
                        const auto halves = terminal.halves(x, y);
                        const bool indexed = depth.depth == ColourDepth::Palette256;
                        const Cell intended = inside ? p.at(x - fit.left, y - fit.top)
                                                     : Cell{depth.border, depth.border};
                        EXPECT_EQ(halves.top, (testing::TerminalModel::Ink{intended.top, indexed}))
                            << x << ", " << y;
                        EXPECT_EQ(halves.bottom,
                                  (testing::TerminalModel::Ink{intended.bottom, indexed}))
                            << x << ", " << y;
                    }
                }
            }
        }
    }
}

// The border is blanks in its own colour around the picture, each run of them where the
// picture is not: whole rows above and below, left and right of each picture row.
TEST(FrameDiffEncoder, BorderIsBlanksInItsColourAroundThePicture) {
    const std::string colour = "\x1b[48;2;77;36;32m";
    struct Case {
        PictureFit fit;
        int terminal_columns;
        int terminal_rows;
        std::string border;
    };
    const Case cases[] = {
        // 2 x 1 cells at column 2, row 1 of a 5 x 3 terminal: every side.
        {{2, 1, 2, 1}, 5, 3, colour + "\x1b[1;1H     \x1b[2;1H  \x1b[2;5H \x1b[3;1H     "},
        // The whole width: above and below only.
        {{4, 1, 0, 1}, 4, 3, colour + "\x1b[1;1H    \x1b[3;1H    "},
        // The whole height of a terminal one column wider than the picture: the right side.
        {{3, 2, 0, 0}, 4, 2, colour + "\x1b[1;4H \x1b[2;4H "},
        // Filled: the colour, and nothing to paint.
        {{6, 4, 0, 0}, 6, 4, colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        Pictures p(c.fit);
        const Border border{c.terminal_columns, c.terminal_rows, 0x4D2420};
        EXPECT_EQ(p.encode(ColourDepth::TrueColour, UpdateStart::FromPrevious, border),
                  kBegin + c.border + kEnd);
        std::vector<char> out(frame_diff_capacity(c.fit, border));
        EXPECT_EQ(std::string(out.data(),
                              encode_border_update(border, c.fit, ColourDepth::TrueColour, out)),
                  kBegin + c.border + kEnd);
    }
    // In 256 colours the border is a palette index; the cells after it know the background.
    Pictures p({2, 1, 2, 1});
    p.at(0, 0) = {17, 52};
    EXPECT_EQ(p.encode(ColourDepth::Palette256, UpdateStart::FromPrevious, {5, 3, 52}),
              kBegin + "\x1b[48;5;52m\x1b[1;1H     \x1b[2;1H  \x1b[2;5H \x1b[3;1H     " +
                  "\x1b[2;3H\x1b[38;5;17m" + kBlock + kEnd);
    // A terminal that claims to be vast is painted up to the border's bounds only.
    Pictures vast({1, 1, 0, 0});
    const std::string painted =
        vast.encode(ColourDepth::TrueColour, UpdateStart::FromPrevious,
                    {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0});
    EXPECT_EQ(count_of(painted, " "), std::size_t{kMaxBorderColumns} * kMaxBorderRows - 1);
}

TEST(FrameDiffEncoder, WorstCaseFitsTheCapacity) {
    // Changed cells with the longest colour names, far from the origin. A step of 2 changes
    // every other cell, so each changed cell needs a cursor move; a single column needs one on
    // every row anyway.
    struct Case {
        PictureFit fit;
        int step;
    };
    const Case cases[] = {
        {{200, 60, 9000, 9000}, 2},
        {{1, 40, 99990, 99990}, 1},  // positions up to 100030: six digits
        {{1, 40, 2147483000, 2147483000}, 1},
    };
    for (const Case& c : cases) {
        Pictures p(c.fit, {0xFFFFFF, 0xFFFFFF});
        std::size_t changed = 0;
        for (int y = 0; y < p.fit.rows; ++y) {
            for (int x = y % c.step; x < p.fit.columns; x += c.step, ++changed) {
                p.at(x, y) =
                    (x / c.step + y) % 2 == 0 ? Cell{0xFEFFFF, 0xFFFEFF} : Cell{0xFFFFFE, 0xFEFEFF};
            }
        }
        // A border on every side too; the fixture checks the count against the capacity.
        const Border border{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                            0xFFFFFF};
        const std::string update =
            p.encode(ColourDepth::TrueColour, UpdateStart::FromPrevious, border);
        EXPECT_EQ(count_of(update, kBlock), changed) << c.fit.columns << " x " << c.fit.rows;
    }
}

}  // namespace
}  // namespace relief

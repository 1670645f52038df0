// The bytes that bring a terminal from one picture to the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/frame_diff_encoder.h"

namespace relief {
namespace {

const std::string kBegin = "\x1b[?2026h";
const std::string kEnd = "\x1b[?2026l";
const std::string kBlock = "\xe2\x96\x80";

struct Pictures {
    explicit Pictures(const PictureFit& f, Cell fill = {0x102030, 0x405060})
        : fit(f), previous(static_cast<std::size_t>(f.columns * f.rows), fill), current(previous) {}
    Cell& at(int x, int y) { return current[static_cast<std::size_t>(y * fit.columns + x)]; }
    std::string encode(ColourDepth depth = ColourDepth::TrueColour,
                       UpdateStart start = UpdateStart::FromPrevious) {
        // Room beyond the capacity, so an update that overruns it fails here rather than
        // writing past the buffer.
        const std::size_t capacity = frame_diff_capacity(fit);
        std::vector<char> out(capacity + 4096);
        const std::size_t n = encode_frame_diff(previous, current, fit, depth, start, out);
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

TEST(FrameDiffEncoder, CursorAndColoursAreSentOnlyWhenTheyChange) {
    Pictures p({10, 2, 0, 0});
    p.at(2, 0) = {0xAAAAAA, 0x000001};
    p.at(3, 0) = {0xAAAAAA, 0x000001};  // next to it, same colours: the block alone
    p.at(6, 0) = {0xAAAAAA, 0x000002};  // a gap, and only the background differs
    p.at(0, 1) = {0x000003, 0x000002};  // next row, only the foreground differs
    EXPECT_EQ(p.encode(), kBegin + "\x1b[1;3H\x1b[38;2;170;170;170;48;2;0;0;1m" + kBlock + kBlock +
                              "\x1b[1;7H\x1b[48;2;0;0;2m" + kBlock + "\x1b[2;1H\x1b[38;2;0;0;3m" +
                              kBlock + kEnd);
}

TEST(FrameDiffEncoder, PaletteDepthNamesIndices) {
    Pictures p({4, 1, 0, 0}, {16, 16});
    p.at(1, 0) = {196, 21};
    EXPECT_EQ(p.encode(ColourDepth::Palette256),
              kBegin + "\x1b[1;2H\x1b[38;5;196;48;5;21m" + kBlock + kEnd);
}

TEST(FrameDiffEncoder, BlankScreenStartAndUnknownCellsSendEverything) {
    Pictures p({64, 24, 8, 0});
    const std::string whole = p.encode(ColourDepth::TrueColour, UpdateStart::FromBlankScreen);
    EXPECT_EQ(whole.substr(0, kBegin.size() + 8), kBegin + "\x1b[0m\x1b[2J");
    EXPECT_EQ(count_of(whole, kBlock), 64u * 24u);
    EXPECT_EQ(count_of(whole, "H"), 24u);  // one cursor move per row
    EXPECT_EQ(count_of(whole, "m"), 2u);   // the reset, then one colour change for all cells

    std::fill(p.previous.begin(), p.previous.end(), Cell{});  // kNoInk: nothing known
    EXPECT_EQ(count_of(p.encode(), kBlock), 64u * 24u);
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
        const std::string update = p.encode();  // the fixture checks the count against capacity
        EXPECT_EQ(count_of(update, kBlock), changed) << c.fit.columns << " x " << c.fit.rows;
    }
}

}  // namespace
}  // namespace relief

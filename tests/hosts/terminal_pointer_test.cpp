// The terminal's mouse as the pointer over the picture, for the terminal's geometry: reports in
// cells and in pixels mapped through the picture's place, off the picture none; the sequences
// that turn the reports on and off; and the status line's row below the picture.

#include "hosts/terminal/terminal_pointer.h"

#include <gtest/gtest.h>

#include <array>

#include "hosts/terminal/status_row.h"

namespace relief {
namespace {

TEST(TerminalPointer, ReportsInCellsOrPixelsAreTheScreenPixelUnderThem) {
    // 64 columns from column 9 (counted from 1), 24 rows from row 2; cells 10 x 20 pixels.
    const PictureFit fit{64, 24, 8, 1};
    const CellShape cell{10, 20};
    struct Case {
        const char* name;
        MouseReport report;
        PointerUnits units;
        std::optional<PointerPosition> at;
    };
    const Case cases[] = {
        // A cell is the screen pixel under its centre: 5 columns and about 8 rows a cell.
        {"first cell", {9, 2}, PointerUnits::Cells, PointerPosition{2, 4}},
        {"last cell", {72, 25}, PointerUnits::Cells, PointerPosition{317, 195}},
        {"middle", {41, 14}, PointerUnits::Cells, PointerPosition{162, 104}},
        {"left of the picture", {8, 10}, PointerUnits::Cells, std::nullopt},
        {"right of it", {73, 10}, PointerUnits::Cells, std::nullopt},
        {"above it", {20, 1}, PointerUnits::Cells, std::nullopt},
        {"below it, on the status row", {20, 26}, PointerUnits::Cells, std::nullopt},
        // Pixels: the picture spans x 80..719, y 20..499 of the text area.
        {"first pixel", {81, 21}, PointerUnits::Pixels, PointerPosition{0, 0}},
        {"last pixel", {720, 500}, PointerUnits::Pixels, PointerPosition{319, 199}},
        {"two pixels a screen pixel", {83, 23}, PointerUnits::Pixels, PointerPosition{1, 0}},
        {"a pixel left of it", {80, 100}, PointerUnits::Pixels, std::nullopt},
        {"a pixel below it", {100, 501}, PointerUnits::Pixels, std::nullopt},
        {"far off", {1 << 20, 1 << 20}, PointerUnits::Pixels, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminal_pointer_to_screen(c.report, fit, cell, c.units), c.at) << c.name;
}

// The picture as the host lays it out on an 80 x 24 terminal that gives no cell size, with its
// status row: the reports reach every corner of the screen through it.
TEST(TerminalPointer, ThePictureAsLaidOutReachesTheCorners) {
    const PictureFit fit = fit_picture(80, 23, CellShape{0, 0});
    const auto at = [&](int x, int y) {
        return terminal_pointer_to_screen({x, y}, fit, CellShape{0, 0}, PointerUnits::Cells);
    };
    const std::optional<PointerPosition> first = at(fit.left + 1, fit.top + 1);
    const std::optional<PointerPosition> last = at(fit.left + fit.columns, fit.top + fit.rows);
    ASSERT_TRUE(first && last);
    EXPECT_LE(first->x, 320 / fit.columns);
    EXPECT_LE(first->y, 200 / fit.rows);
    EXPECT_GE(last->x, 319 - 320 / fit.columns);
    EXPECT_GE(last->y, 199 - 200 / fit.rows);
    EXPECT_FALSE(at(fit.left + 1, fit.top + fit.rows + 1).has_value());
}

TEST(TerminalPointer, PixelsOnlyWhereTheTerminalHasThemAndSaysItsCellSize) {
    EXPECT_EQ(choose_pointer_units(true, {9, 18}), PointerUnits::Pixels);
    EXPECT_EQ(choose_pointer_units(true, {0, 0}), PointerUnits::Cells);
    EXPECT_EQ(choose_pointer_units(false, {9, 18}), PointerUnits::Cells);
    EXPECT_EQ(pointer_reports_on(PointerUnits::Cells), "\x1b[?1003h\x1b[?1006h");
    EXPECT_EQ(pointer_reports_on(PointerUnits::Pixels), "\x1b[?1003h\x1b[?1006h\x1b[?1016h");
    EXPECT_STREQ(kPointerReportsOff, "\x1b[?1016l\x1b[?1006l\x1b[?1003l");
}

TEST(StatusRow, TheLineInPlainColoursCutToTheWidthAndNothingButPrintableText) {
    std::array<char, kStatusRowCapacity> out{};
    const auto encoded = [&](std::string_view text, int row, int columns) {
        return std::string(out.data(), encode_status_row(text, row, columns, out));
    };
    EXPECT_EQ(encoded("2 light map", 23, 80), "\x1b[24;1H\x1b[0m2 light map\x1b[K");
    EXPECT_EQ(encoded("abcdef", 0, 4), "\x1b[1;1H\x1b[0mabcd\x1b[K");
    EXPECT_EQ(encoded("a\x1b[2Jb\xc3\xa9", 3, 80), "\x1b[4;1H\x1b[0ma?[2Jb??\x1b[K");
    const std::string wide = encoded(std::string(1000, 'x'), 9999, 5000);
    EXPECT_LE(wide.size(), kStatusRowCapacity);
    EXPECT_TRUE(wide.ends_with("x\x1b[K"));
}

}  // namespace
}  // namespace relief

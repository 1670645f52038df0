// Where the picture goes in a terminal and by which cells' shape, how its colours are named, and
// how screen pixels are averaged into cells.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

#include "core/palette.h"
#include "core/surface.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/cell_shape_choice.h"
#include "hosts/terminal/colour_diffusion.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "support/vga_colour.h"

namespace relief {
namespace {

TEST(PictureFit, LargestFourToThreePictureCentred) {
    struct Case {
        int columns, rows;
        PictureFit fit;
    };
    const Case cases[] = {
        {80, 24, {64, 24, 8, 0}},      // rows run out: 64 x 48 pixels
        {100, 40, {100, 38, 0, 1}},    // columns run out: 100 x 76 pixels, 37.5 rounded up
        {160, 60, {160, 60, 0, 0}},    // exactly half of 320 x 240
        {320, 120, {320, 120, 0, 0}},  // 320 x 240: the screen's rows grow, its columns do not
        {320, 100, {267, 100, 26, 0}},
        {1, 1, {1, 1, 0, 0}},
        {0, 0, {1, 1, 0, 0}},  // a terminal that reports no size still gets a cell
        {-5, -7, {1, 1, 0, 0}},
        // However large the terminal says it is, the picture stops at 1280 x 480 cells, centred.
        {1280, 480, {1280, 480, 0, 0}},
        {65535, 65535, {1280, 480, 32127, 32527}},
        {2000, 100000, {1280, 480, 360, 49760}},
        {100000, 24, {64, 24, 49968, 0}},
        {2147483647, 2147483647, {1280, 480, 1073741183, 1073741583}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_picture(c.columns, c.rows), c.fit) << c.columns << " x " << c.rows;
    }
}

TEST(PictureFit, CellsOfAnotherShapeKeepThePictureFourToThree) {
    struct Case {
        CellShape cell;
        PictureFit fit;
    };
    // Each in a terminal of 100 x 40 cells.
    const Case cases[] = {
        {{10, 20}, {100, 38, 0, 1}},   // the usual 1:2, as without a report
        {{10, 10}, {53, 40, 23, 0}},   // square cells: 530 x 400 pixels
        {{8, 24}, {100, 25, 0, 7}},    // tall cells: 800 x 600 pixels
        {{10, 0}, {100, 38, 0, 1}},    // no height reported: taken as 1:2
        {{10, 200}, {100, 38, 0, 1}},  // far from any real cell: taken as 1:2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_picture(100, 40, c.cell), c.fit) << c.cell.width << " x " << c.cell.height;
    }
}

// Inside tmux, the 16 x 32 cells it makes up after resize-window give way to the last true
// report, or to 1:2 cells; outside tmux every report is taken as it is.
TEST(CellShapeChoice, SetsTmuxsMadeUpCellsAsideForTheLastTrueOnes) {
    struct Step {
        TerminalSize size;
        int width;
        int height;
    };
    CellShapeChoice in_tmux(true);
    for (const Step& step :
         {Step{{100, 40, 0, 0}, 1, 2},          // nothing reported: 1:2
          Step{{100, 40, 1600, 1280}, 1, 2},    // the made-up cells, nothing true yet
          Step{{100, 40, 600, 520}, 6, 13},     // the client terminal's, passed on
          Step{{80, 24, 1280, 768}, 6, 13},     // after resize-window: the last true ones
          Step{{80, 24, 0, 0}, 6, 13},          // no report either
          Step{{120, 50, 1080, 1000}, 9, 20}})  // the client's again, after it resized
    {
        const CellShape cell = in_tmux.choose(step.size);
        EXPECT_EQ(cell.width, step.width) << step.size.pixel_width;
        EXPECT_EQ(cell.height, step.height) << step.size.pixel_height;
    }
    CellShapeChoice outside;
    const CellShape cell = outside.choose({80, 24, 1280, 768});
    EXPECT_EQ(cell.width, 16);
    EXPECT_EQ(cell.height, 32);
    // The picture of an 80 x 24 window in tmux over 6 x 13 cells stays 4:3 within 3 %.
    const PictureFit fit = fit_picture(80, 24, {6, 13});
    EXPECT_NEAR(fit.columns * 6.0 / (fit.rows * 13.0), 4.0 / 3.0, 4.0 / 3.0 * 0.03);
}

TEST(SourceSpans, ShrinkingTilesTheSourceAndGrowingRepeatsIt) {
    for (const auto& [source, target] : {std::pair{320, 64}, {320, 100}, {200, 48}, {200, 199}}) {
        const auto spans = source_spans(source, target);
        ASSERT_EQ(spans.size(), static_cast<std::size_t>(target));
        int next = 0;
        for (const SourceSpan& s : spans) {
            EXPECT_EQ(s.first, next) << source << " to " << target;
            EXPECT_GE(s.count, 1);
            next = s.first + s.count;
        }
        EXPECT_EQ(next, source) << source << " to " << target;
    }
    const auto grown = source_spans(200, 300);
    for (std::size_t t = 0; t < grown.size(); ++t) {
        EXPECT_EQ(grown[t].count, 1);
        EXPECT_EQ(grown[t].first, t * 200 / 300);
    }
}

TEST(TerminalColour, DepthFromTheSettingColortermAndTheTerminalsAnswer) {
    constexpr auto Auto = ColourSetting::Auto;
    constexpr auto True = ColourDepth::TrueColour;
    constexpr auto Palette = ColourDepth::Palette256;
    struct Case {
        ColourSetting setting;
        const char* colorterm;
        bool answered;
        ColourDepth depth;
    };
    const Case cases[] = {
        {Auto, "truecolor", false, True},
        {Auto, "24bit", false, True},
        {Auto, nullptr, false, Palette},
        {Auto, "", false, Palette},
        {Auto, "yes", false, Palette},
        {Auto, nullptr, true, True},  // ssh dropped COLORTERM
        {ColourSetting::Palette256, "truecolor", true, Palette},
        {ColourSetting::TrueColour, nullptr, false, True},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_colour_depth(c.setting, c.colorterm, c.answered), c.depth)
            << (c.colorterm ? c.colorterm : "(unset)") << " answered " << c.answered;
    }
}

TEST(TerminalColour, TheColourSettingTakesAuto256Or24bitExactly) {
    std::string error;
    EXPECT_EQ(parse_colour_setting(nullptr, error), ColourSetting::Auto);
    EXPECT_EQ(parse_colour_setting("", error), ColourSetting::Auto);
    EXPECT_EQ(parse_colour_setting("auto", error), ColourSetting::Auto);
    EXPECT_EQ(parse_colour_setting("256", error), ColourSetting::Palette256);
    EXPECT_EQ(parse_colour_setting("24bit", error), ColourSetting::TrueColour);
    EXPECT_EQ(error, "");
    EXPECT_EQ(parse_colour_setting("truecolor", error), std::nullopt);
    EXPECT_EQ(error, "RELIEF_COLOURS: 'truecolor' is not one of 256, 24bit, auto");
}

TEST(TerminalColour, NearestXtermColourFromCubeOrGreyRamp) {
    struct Case {
        Rgb colour;
        uint8_t index;
    };
    const Case cases[] = {
        {{0, 0, 0}, 16},
        {{255, 255, 255}, 231},
        {{255, 0, 0}, 196},
        {{0, 0, 255}, 21},
        {{95, 135, 175}, 67},             // a cube colour exactly: 16 + 36 + 12 + 3
        {{47, 48, 200}, 16 + 0 + 6 + 4},  // either side of the step between levels 0 and 95
        {{128, 128, 128}, 244},           // grey ramp 8 + 10 * 12; the cube's nearest grey is 135
        {{8, 8, 8}, 232},
        {{238, 238, 238}, 255},
        {{200, 40, 40}, 16 + 36 * 4},  // 215, 0, 0: nearer than any grey
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearest_xterm_colour(c.colour), c.index)
            << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
    }
    EXPECT_EQ(ink_for({1, 2, 3}, ColourDepth::TrueColour), 0x010203u);
    EXPECT_EQ(ink_for({255, 0, 0}, ColourDepth::Palette256), 196u);
}

// The colour a 32 x 32 field of half cells of one flat colour shows, on average.
std::array<double, 3> diffused_average(Rgb colour) {
    constexpr int kSide = 32;
    ColourDiffusion diffusion;
    diffusion.set_width(kSide);
    const std::vector<Rgb> row(kSide, colour);
    std::vector<Cell> cells(kSide);
    std::array<double, 3> sum{};
    for (int y = 0; y < kSide; y += 2) {
        diffusion.name_row(row.data(), y, true, nullptr, cells.data());
        diffusion.name_row(row.data(), y + 1, false, nullptr, cells.data());
        for (const Cell& cell : cells) {
            for (const uint32_t ink : {cell.top, cell.bottom}) {
                const Rgb shown = xterm_colour(static_cast<uint8_t>(ink));
                sum[0] += shown.r / double(kSide * kSide);
                sum[1] += shown.g / double(kSide * kSide);
                sum[2] += shown.b / double(kSide * kSide);
            }
        }
    }
    return sum;
}

TEST(ColourDiffusion, AveragesToEveryColourOverItsWholeRange) {
    for (int v = 0; v < 256; v += 3) {
        SCOPED_TRACE(v);
        const Rgb colour{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v),
                         static_cast<uint8_t>(v / 3)};
        const auto shown = diffused_average(colour);
        EXPECT_NEAR(shown[0], colour.r, 2.0);
        EXPECT_NEAR(shown[1], colour.g, 2.0);
        EXPECT_NEAR(shown[2], colour.b, 2.0);
        const auto grey = diffused_average(
            {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
        EXPECT_NEAR(grey[0], v, 2.0);
        EXPECT_NEAR(grey[0], grey[2], 1.0) << "a grey came out tinted";
    }
    // Palette colours themselves are shown as they are.
    for (int index = 16; index < 256; ++index) {
        const Rgb exact = xterm_colour(static_cast<uint8_t>(index));
        const auto shown = diffused_average(exact);
        EXPECT_EQ(shown[0], exact.r) << index;
        EXPECT_EQ(shown[1], exact.g) << index;
        EXPECT_EQ(shown[2], exact.b) << index;
    }
}

// Peak signal to noise, in dB, of what each palette's colours look like in 256 colours (the
// average of a field of one colour) against the same colours in 24 bits.
double palette_psnr(const PaletteParams& params, bool dithered) {
    Palette palette{};
    build_palette(params, palette);
    double squared = 0;
    for (const Rgb& colour : expand_palette(palette)) {
        std::array<double, 3> shown{};
        if (dithered) {
            shown = diffused_average(colour);
        } else {
            const Rgb nearest = xterm_colour(nearest_xterm_colour(colour));
            shown = {1.0 * nearest.r, 1.0 * nearest.g, 1.0 * nearest.b};
        }
        const double wanted[3] = {1.0 * colour.r, 1.0 * colour.g, 1.0 * colour.b};
        for (int c = 0; c < 3; ++c)
            squared += (shown[c] - wanted[c]) * (shown[c] - wanted[c]);
    }
    return 10 * std::log10(255.0 * 255.0 / (squared / (256 * 3)));
}

TEST(ColourDiffusion, PalettesKeepTheirHues) {
    const PaletteParams* palettes[] = {&kReliefOnePalette, &kReliefTwoPalette,
                                       &kReliefThreePalette};
    for (const PaletteParams* params : palettes) {
        const double nearest = palette_psnr(*params, false);
        const double dithered = palette_psnr(*params, true);
        std::printf("palette %d: nearest %.1f dB, diffused %.1f dB\n", params->specular_exponent,
                    nearest, dithered);
        EXPECT_GE(dithered, 40.0) << "palette with exponent " << params->specular_exponent;
    }
}

class CellScalerTest : public ::testing::Test {
  protected:
    // Index 1 red, 2 blue, 3 white; every other index black.
    CellScalerTest() {
        colours[1] = {255, 0, 0};
        colours[2] = {0, 0, 255};
        colours[3] = {255, 255, 255};
    }
    std::vector<Cell> scale(const PictureFit& fit, ColourDepth depth = ColourDepth::TrueColour) {
        CellScaler scaler;
        scaler.set_fit(fit);
        std::vector<Cell> cells(static_cast<std::size_t>(fit.columns * fit.rows));
        scaler.scale(screen.data(), colours, depth, cells);
        return cells;
    }
    void fill_rows(int first, int end, uint8_t index) {
        std::fill(screen.begin() + surface_offset(first, 0),
                  screen.begin() + surface_offset(end, 0), index);
    }
    std::array<uint8_t, kSurfaceBytes> screen{};
    std::array<Rgb, 256> colours{};
};

TEST_F(CellScalerTest, HalvingAveragesEachTwoByTwoBlock) {
    // A checkerboard of red and blue averages to purple; a white column one pixel wide on black
    // shows as a grey column rather than vanishing.
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            screen[surface_offset(row, column)] = (row + column) % 2 == 0 ? 1 : 2;
        }
    }
    for (int row = 100; row < kSurfaceHeight; ++row)
        screen[surface_offset(row, 41)] = 3;
    const PictureFit fit{160, 50, 0, 0};
    const auto cells = scale(fit);
    EXPECT_EQ(cells[0], (Cell{0x800080, 0x800080}));
    EXPECT_EQ(cells[24 * 160 + 159], (Cell{0x800080, 0x800080}));
    // Cell row 25 starts at screen row 100; column 20 covers screen columns 40 and 41.
    EXPECT_EQ(cells[25 * 160 + 20], (Cell{0x808080, 0x808080}));
    EXPECT_EQ(cells[25 * 160 + 21], (Cell{0, 0}));
    EXPECT_EQ(cells[25 * 160 + 19], (Cell{0, 0}));
}

TEST_F(CellScalerTest, UpperAndLowerPixelsComeFromTheirOwnRows) {
    // 240 pixel rows from 200: cell row 59 shows screen rows 98 and 99, the last red ones, and
    // cell row 60 shows rows 100 and 100, the first blue one twice.
    fill_rows(0, 100, 1);
    fill_rows(100, 200, 2);
    const auto cells = scale({320, 120, 0, 0});
    EXPECT_EQ(cells[59 * 320 + 7], (Cell{0xFF0000, 0xFF0000}));
    EXPECT_EQ(cells[60 * 320 + 7], (Cell{0x0000FF, 0x0000FF}));
    // A cell whose two pixels straddle the edge: rows 98 and 99 of 240 are screen rows 81, 82.
    fill_rows(82, 83, 3);
    const auto straddling = scale({320, 120, 0, 0});
    EXPECT_EQ(straddling[49 * 320], (Cell{0xFF0000, 0xFFFFFF}));
}

TEST_F(CellScalerTest, PaletteDepthNamesXtermIndices) {
    fill_rows(0, 100, 1);
    fill_rows(100, 200, 2);
    const auto cells = scale({64, 24, 8, 0}, ColourDepth::Palette256);
    EXPECT_EQ(cells[0], (Cell{196, 196}));
    EXPECT_EQ(cells[23 * 64 + 63], (Cell{21, 21}));
}

// In 256 colours the pattern stands still where the picture does: the same screen again gives
// the same cells, and a change in one part of it leaves nearly all the cells elsewhere as they
// were.
TEST_F(CellScalerTest, DiffusionStaysStillWhereThePictureDoes) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            screen[surface_offset(row, column)] = static_cast<uint8_t>(4 + (row / 7 + column) % 60);
            colours[static_cast<std::size_t>(4 + (row / 7 + column) % 60)] = {
                static_cast<uint8_t>(100 + column % 60), 60, static_cast<uint8_t>(40 + row % 50)};
        }
    }
    const PictureFit fit{64, 24, 8, 0};
    CellScaler scaler;
    scaler.set_fit(fit);
    std::vector<Cell> first(64 * 24);
    scaler.scale(screen.data(), colours, ColourDepth::Palette256, first);
    std::vector<Cell> again(64 * 24);
    scaler.scale(screen.data(), colours, ColourDepth::Palette256, again, first);
    EXPECT_EQ(again, first);

    // A small square changes: cell columns 20..24, rows 10..13.
    for (int row = 84; row < 116; ++row) {
        for (int column = 100; column < 125; ++column)
            screen[surface_offset(row, column)] = 0;
    }
    std::vector<Cell> moved(64 * 24);
    scaler.scale(screen.data(), colours, ColourDepth::Palette256, moved, first);
    std::vector<Cell> unsteady(64 * 24);
    scaler.scale(screen.data(), colours, ColourDepth::Palette256, unsteady);
    int changed = 0;
    int changed_unsteady = 0;
    int elsewhere = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x >= 19 && x <= 25 && y >= 10 && y <= 14)
                continue;
            const auto i = static_cast<std::size_t>(y * 64 + x);
            ++elsewhere;
            changed += moved[i] != first[i];
            changed_unsteady += unsteady[i] != first[i];
        }
    }
    // Error diffusion alone would redraw a third of them (plain error diffusion on the
    // programs' frames: 36 % of the half cells that stay the same colour).
    EXPECT_LE(changed, elsewhere / 20);
    EXPECT_GT(changed_unsteady, 5 * changed) << "the steadiness was not what kept the cells";
}

TEST_F(CellScalerTest, TheDitherHoldsOnTheTallestTerminals) {
    // A terminal may report rows up to the largest int: the picture sits a billion rows down,
    // and its pixel rows are twice that (past the int range, an overflow the sanitizer stops).
    colours[4] = {150, 60, 40};
    std::fill(screen.begin(), screen.end(), 4);
    const int top = std::numeric_limits<int>::max() - 25;  // even, as 0 is
    EXPECT_EQ(scale({39, 24, 0, top}, ColourDepth::Palette256),
              scale({39, 24, 0, 0}, ColourDepth::Palette256));
    EXPECT_EQ(scale({39, 24, 0, top - 1}, ColourDepth::Palette256),
              scale({39, 24, 0, 1}, ColourDepth::Palette256));
}

}  // namespace
}  // namespace relief

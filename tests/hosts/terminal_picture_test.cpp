// Where the picture goes in a terminal, how its colours are named, and how screen pixels are
// averaged into cells.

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

TEST(TerminalColour, ColourSettingValues) {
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

// The colour a 4 x 4 block of the dither shows, on average, for one flat colour.
std::array<double, 3> dither_average(Rgb colour) {
    std::array<double, 3> sum{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgb shown = xterm_colour(dithered_xterm_colour(colour, x, y));
            sum[0] += shown.r / 16.0;
            sum[1] += shown.g / 16.0;
            sum[2] += shown.b / 16.0;
        }
    }
    return sum;
}

TEST(TerminalColour, DitherAveragesToEveryColourOverItsWholeRange) {
    for (int v = 0; v < 256; ++v) {
        // A strong colour: each channel between two cube levels, at most 95 apart.
        const Rgb colour{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v),
                         static_cast<uint8_t>(v / 3)};
        if (std::abs(2 * v - 255) > 8) {
            const auto shown = dither_average(colour);
            EXPECT_NEAR(shown[0], colour.r, 95.0 / 32) << v;
            EXPECT_NEAR(shown[1], colour.g, 95.0 / 32) << v;
            EXPECT_NEAR(shown[2], colour.b, 95.0 / 32) << v;
        }
        // A grey: between two greys at most 17 apart (238 and 255).
        const Rgb grey{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
        const auto shown = dither_average(grey);
        EXPECT_NEAR(shown[0], v, 17.0 / 32) << v;
        EXPECT_EQ(shown[0], shown[2]) << "a grey came out tinted: " << v;
    }
    // Palette colours themselves are never dithered.
    for (int index = 16; index < 256; ++index) {
        const Rgb exact = xterm_colour(static_cast<uint8_t>(index));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(xterm_colour(dithered_xterm_colour(exact, x, y)).g, exact.g) << index;
            }
        }
    }
}

// Peak signal to noise, in dB, of what each palette's colours look like in 256 colours (the
// average of a 4 x 4 block of one colour) against the same colours in 24 bits.
double palette_psnr(const PaletteParams& params, bool dithered) {
    Palette palette{};
    build_palette(params, palette);
    double squared = 0;
    for (const Rgb& colour : expand_palette(palette)) {
        std::array<double, 3> shown{};
        if (dithered) {
            shown = dither_average(colour);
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

TEST(TerminalColour, DitheredPalettesKeepTheirHues) {
    const PaletteParams* palettes[] = {&kReliefOnePalette, &kReliefTwoPalette,
                                       &kReliefThreePalette};
    for (const PaletteParams* params : palettes) {
        const double nearest = palette_psnr(*params, false);
        const double dithered = palette_psnr(*params, true);
        std::printf("palette %d: nearest %.1f dB, dithered %.1f dB\n", params->specular_exponent,
                    nearest, dithered);
        EXPECT_GE(dithered, 36.0) << "palette with exponent " << params->specular_exponent;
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

TEST_F(CellScalerTest, DitherPatternBelongsToTheTerminalNotThePicture) {
    // Red-brown between cube levels on every channel, so the dither shows.
    colours[4] = {150, 60, 40};
    std::fill(screen.begin(), screen.end(), 4);
    const auto at_8 = scale({64, 24, 8, 3}, ColourDepth::Palette256);
    const auto at_9 = scale({64, 24, 9, 4}, ColourDepth::Palette256);
    bool varies = false;
    for (int y = 0; y + 1 < 24; ++y) {
        for (int x = 0; x + 1 < 64; ++x) {
            // The same terminal cell in both: column 9 + x, row 4 + y.
            const Cell one = at_8[static_cast<std::size_t>((y + 1) * 64 + x + 1)];
            ASSERT_EQ(one, at_9[static_cast<std::size_t>(y * 64 + x)]) << x << ", " << y;
            varies = varies || one != at_8[static_cast<std::size_t>((y + 1) * 64 + x)];
        }
    }
    EXPECT_TRUE(varies) << "no dither: one index throughout";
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

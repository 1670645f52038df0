// The import's core on pictures built in memory: luma, fit, levels, invert, blur.

#include "cli/import/import_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "cli/import/luma_averager.h"
#include "tests/cli/test_pictures.h"

namespace relief::cli {
namespace {

using relief::testing::TestPicture;

// One pixel and the luma expected of it; the number of values in pixel must match channels.
struct LumaCase {
    const char* name;
    int channels;
    std::vector<uint8_t> pixel;
    float luma;
};

TEST(PictureLuma, Bt601OnStoredValuesRoundedAndAlphaDarkens) {
    // The expected values are whole numbers compared exactly, so the rounding itself is under
    // test: a luma left at 76.245 would fail. The transparent white pixel must come out 0, which
    // shows that alpha scales towards black.
    const LumaCase cases[] = {
        {"grey", 1, {137}, 137},
        {"red", 3, {255, 0, 0}, 76},                     // 76.245
        {"green", 3, {0, 255, 0}, 150},                  // 149.685
        {"blue", 3, {0, 0, 255}, 29},                    // 29.07
        {"mixed", 3, {10, 200, 30}, 124},                // 2.99 + 117.4 + 3.42 = 123.81
        {"a half rounds up", 3, {0, 0, 250}, 29},        // 28.5
        {"grey, half transparent", 2, {200, 128}, 100},  // 200 * 128 / 255 = 100.39
        {"colour, transparent", 4, {255, 255, 255, 0}, 0},
        {"colour, opaque", 4, {255, 255, 255, 255}, 255},
    };
    for (const LumaCase& c : cases) {
        TestPicture p{1, 1, c.channels, c.pixel, {}};
        EXPECT_EQ(picture_luma(p.view())[0], c.luma) << c.name;
    }
}

TEST(PictureLuma, SixteenBitSamplesKeepTheirLowByte) {
    // 0x01FF / 257 = 1.99: a reader that kept only the high byte would give 1.
    TestPicture p{2, 1, 1, {}, {0x01FF, 0xFFFF}};
    const std::vector<float> luma = picture_luma(p.view());
    // Dividing by 257 maps 65535 to exactly 255. The first sample, 511, has to stay a fraction,
    // unlike the 8-bit lumas above, which are whole.
    EXPECT_NEAR(luma[0], 511.0f / 257.0f, 1e-4);
    EXPECT_EQ(luma[1], 255.0f);
    TestPicture rgb{1, 1, 3, {}, {0, 0xFFFF, 0}};
    // Here the rounding happens on the 16-bit scale, before the division: 0.587 x 65535 = 38469.05
    // becomes 38469.
    EXPECT_NEAR(picture_luma(rgb.view())[0], 38469.0f / 257.0f, 1e-3);  // 0.587 * 65535 rounded
}

// The expected placement lists the part of the picture used, as left, top, right and bottom edges,
// then the place on the 320 x 200 screen as x, y, width and height.
struct PlaceCase {
    const char* name;
    int width, height;
    Fit fit;
    Placement expected;
};

TEST(PlacePicture, EachFitOnWideTallAndFourByThreePictures) {
    // The screen counts as 4:3 although it has 320 x 200 pixels. A picture 300 wide and 800 high
    // therefore covers it with 300 x 3 / 4 = 225 of its rows, starting at (800 - 225) / 2 = 287.5:
    // source edges may fall between pixels. Contained, an 800 x 300 picture is twice as wide as
    // 4:3 and gets half the rows, 100. The last case would get far less than one row and must
    // still keep one.
    const PlaceCase cases[] = {
        {"4:3 cover", 400, 300, Fit::Cover, {0, 0, 400, 300, 0, 0, 320, 200}},
        {"4:3 contain", 400, 300, Fit::Contain, {0, 0, 400, 300, 0, 0, 320, 200}},
        {"wide cover cuts the sides", 800, 300, Fit::Cover, {200, 0, 600, 300, 0, 0, 320, 200}},
        {"tall cover cuts top and bottom",
         300,
         800,
         Fit::Cover,
         {0, 287.5, 300, 512.5, 0, 0, 320, 200}},
        {"wide contain: bands above and below",
         800,
         300,
         Fit::Contain,
         {0, 0, 800, 300, 0, 50, 320, 100}},
        {"tall contain: bands left and right",
         300,
         400,
         Fit::Contain,
         {0, 0, 300, 400, 70, 0, 180, 200}},
        {"stretch", 800, 300, Fit::Stretch, {0, 0, 800, 300, 0, 0, 320, 200}},
        {"one pixel high, contain", 5000, 1, Fit::Contain, {0, 0, 5000, 1, 0, 99, 320, 1}},
    };
    for (const PlaceCase& c : cases) {
        const Placement p = place_picture(c.width, c.height, c.fit);
        const Placement& e = c.expected;
        EXPECT_DOUBLE_EQ(p.source_x0, e.source_x0) << c.name;
        EXPECT_DOUBLE_EQ(p.source_y0, e.source_y0) << c.name;
        EXPECT_DOUBLE_EQ(p.source_x1, e.source_x1) << c.name;
        EXPECT_DOUBLE_EQ(p.source_y1, e.source_y1) << c.name;
        EXPECT_EQ(p.x, e.x) << c.name;
        EXPECT_EQ(p.y, e.y) << c.name;
        EXPECT_EQ(p.width, e.width) << c.name;
        EXPECT_EQ(p.height, e.height) << c.name;
    }
}

// A white disc on black about the picture's centre. Distances are measured from pixel centres,
// hence the 0.5, so the disc is symmetric for even and odd sizes alike.
std::vector<float> disc_picture(int width, int height, double radius) {
    std::vector<float> luma(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            luma[static_cast<std::size_t>(y * width + x)] = d < radius ? 255.0f : 0.0f;
        }
    }
    return luma;
}

// Extents of the bright part: columns across, rows down.
std::pair<int, int> bright_extent(const Relief& relief) {
    // Columns is the largest count of bright pixels in one row, rows the number of rows with any.
    // That equals the width and height only for a single solid shape such as the disc. The
    // threshold of 128 puts the edge halfway up a smoothed border.
    int columns = 0, rows = 0;
    for (int r = 0; r < kSurfaceHeight; ++r) {
        int in_row = 0;
        for (int c = 0; c < kSurfaceWidth; ++c)
            in_row += relief[surface_offset(r, c)] >= 128;
        columns = std::max(columns, in_row);
        rows += in_row > 0;
    }
    return {columns, rows};
}

// The 1.2 follows from showing 320 x 200 pixels at 4:3: a pixel is 3 / 200 high and 4 / 320 wide,
// 0.015 to 0.0125. In the 600 x 450 case the radius is 135, so the disc should span 270 x 320 /
// 600 = 144 columns and 270 x 200 / 450 = 120 rows, and 144 / (120 x 1.2) = 1.
TEST(ImportLuma, ACircleStaysACircleOnTheFourByThreeScreen) {
    // Pixels are 1.2 times as tall as wide: a round disc spans 1.2 times as many columns as
    // rows. Under every fit that keeps the shape, whatever the picture's own shape.
    for (const auto& [width, height, fit] :
         {std::tuple{600, 450, Fit::Cover}, std::tuple{900, 450, Fit::Cover},
          std::tuple{450, 900, Fit::Cover}, std::tuple{900, 450, Fit::Contain},
          std::tuple{450, 900, Fit::Contain}}) {
        // 0.3 of the shorter side keeps the disc clear of what Cover cuts away, so its whole
        // outline is measured.
        const double radius = std::min(width, height) * 0.3;
        const Relief relief =
            import_luma(disc_picture(width, height, radius), width, height, {fit});
        const auto [columns, rows] = bright_extent(relief);
        EXPECT_NEAR(columns / (rows * 1.2), 1.0, 0.03)
            << width << " x " << height << ": " << columns << " columns, " << rows << " rows";
    }
    // Stretch does not: a square picture's disc fills the screen's height and its width.
    const Relief stretched = import_luma(disc_picture(400, 400, 200), 400, 400, {Fit::Stretch});
    const auto [columns, rows] = bright_extent(stretched);
    EXPECT_NEAR(columns, 320, 3);
    EXPECT_NEAR(rows, 200, 3);
}

TEST(ImportLuma, AReliefSizedPictureUnderStretchWithoutLevelsIsItsOwnBytes) {
    std::vector<float> luma(kSurfaceBytes);
    for (std::size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<float>((i * 7 + i / 320 * 13) % 256);
    const Relief relief = import_luma(luma, 320, 200, {Fit::Stretch, false, Levels::None});
    for (std::size_t i = 0; i < luma.size(); ++i)
        ASSERT_EQ(relief[i], luma[i]) << i;
}

TEST(ImportLuma, LevelsStretchThePictureAndInvertTurnsItOver) {
    // A 4:3 ramp from 100 to 150.
    std::vector<float> ramp(64 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ramp[static_cast<std::size_t>(y * 64 + x)] =
                100.0f + 50.0f * static_cast<float>(x) / 63.0f;
    const Relief as_is = import_luma(ramp, 64, 48, {Fit::Cover, false, Levels::None});
    const Relief stretched = import_luma(ramp, 64, 48, {Fit::Cover, false, Levels::Auto});
    const Relief inverted = import_luma(ramp, 64, 48, {Fit::Cover, true, Levels::Auto});
    const Relief inverted_as_is = import_luma(ramp, 64, 48, {Fit::Cover, true, Levels::None});
    const auto [lo, hi] = std::minmax_element(as_is.begin(), as_is.end());
    EXPECT_EQ(*lo, 100);
    EXPECT_EQ(*hi, 150);
    EXPECT_EQ(*std::min_element(stretched.begin(), stretched.end()), 0);
    EXPECT_EQ(*std::max_element(stretched.begin(), stretched.end()), 255);
    for (int row : {0, 100, 199}) {
        EXPECT_EQ(stretched[surface_offset(row, 0)], 0);
        EXPECT_EQ(stretched[surface_offset(row, 319)], 255);
        EXPECT_EQ(inverted[surface_offset(row, 0)], 255);
        EXPECT_EQ(inverted[surface_offset(row, 319)], 0);
        // Without levels, inverting is just 255 less the value: 255 - 100 = 155 at the left edge.
        EXPECT_EQ(inverted_as_is[surface_offset(row, 0)], 155);
    }
    // Stretching and inverting are rounded to bytes, so the two results may miss 255 by one.
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        ASSERT_NEAR(inverted[i] + stretched[i], 255, 1) << i;
}

TEST(ImportLuma, LevelsLeaveAFlatPictureAndCountOnlyThePictureNotTheMargins) {
    const std::vector<float> flat(40 * 30, 90.0f);
    // With the lowest and highest value equal there is no range to stretch, and 90 must come
    // through unchanged.
    const Relief relief = import_luma(flat, 40, 30, {Fit::Cover, false, Levels::Auto});
    EXPECT_TRUE(std::all_of(relief.begin(), relief.end(), [](uint8_t h) { return h == 90; }));
    // Contained, a wide picture of 100..200 is stretched to 0..255 and sits between 0 margins.
    std::vector<float> wide(200 * 50);
    // The left half of every row is 100 and the right half 200. Were the zero margins counted too,
    // the range would be 0 to 200 and the left half would land near 127, not at the 0 expected
    // below.
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = i % 200 < 100 ? 100.0f : 200.0f;
    const Relief contained = import_luma(wide, 200, 50, {Fit::Contain, false, Levels::Auto});
    // Asks place_picture where the picture sits, so that the checks on its middle row do not
    // repeat its rounding.
    const Placement p = place_picture(200, 50, Fit::Contain);
    EXPECT_EQ(contained[surface_offset(0, 10)], 0);
    EXPECT_EQ(contained[surface_offset(199, 300)], 0);
    EXPECT_EQ(contained[surface_offset(p.y + p.height / 2, 10)], 0);
    EXPECT_EQ(contained[surface_offset(p.y + p.height / 2, 300)], 255);
}

// The picture's rows given to an averager in strips of the given height.
LumaPicture averaged(const TestPicture& picture, Fit fit, int strip_rows) {
    LumaAverager averager(picture.width, picture.height, fit);
    const std::size_t row_samples = static_cast<std::size_t>(picture.width * picture.channels);
    for (int top = 0; top < picture.height; top += strip_rows) {
        // Each strip is a view into the same samples, moved down to its first row. Only samples8
        // is moved, so this helper is for 8-bit pictures. The last strip is cut short when the
        // height is no multiple of strip_rows.
        PictureView strip = picture.view();
        strip.height = std::min(strip_rows, picture.height - top);
        strip.samples8 += static_cast<std::size_t>(top) * row_samples;
        averager.add_rows(strip);
    }
    // finish is called on an rvalue, so the averager counts as used up and must not be given more
    // rows.
    return std::move(averager).finish();
}

TEST(LumaAverager, APictureWithinTheLimitGivesTheReliefOfItsWholeLuma) {
    const TestPicture picture = relief::testing::pattern_picture(150, 70, 4);
    for (const ImportOptions& options :
         {ImportOptions{}, ImportOptions{Fit::Contain, true, Levels::Auto, 1.0},
          ImportOptions{Fit::Stretch, false, Levels::None, 0.0},
          ImportOptions{Fit::Cover, true, Levels::Auto, 0.0}}) {
        // Strips of 7 rows divide the 70 rows evenly. The relief must equal the one made from the
        // whole picture's luma, byte for byte, under each set of options.
        const LumaPicture luma = averaged(picture, options.fit, 7);
        EXPECT_EQ(luma.factor, 1);
        EXPECT_EQ(import_picture(luma, options),
                  import_luma(picture_luma(picture.view()), 150, 70, options));
    }
}

TEST(LumaAverager, ALargerPictureIsAveragedInBoxesAndKeepsItsOwnLevels) {
    // One more column than 2048 x 2048 is over the limit: boxes of 2 x 2, the last column's
    // boxes 1 x 2. One bright pixel sets the high level though its box averages it away.
    const int width = 2049, height = 2048;
    TestPicture picture{width, height, 1, {}, {}};
    picture.samples8.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.samples8[static_cast<std::size_t>(y * width + x)] =
                static_cast<uint8_t>(40 + (x % 2) * 20 + (y % 2) * 40);
    // Row and column 1000 are both even, so the 250 replaces a 40, and box 500, 500 averages
    // 122.5. The high level must still be 250, which shows that levels are taken from the pixels
    // before averaging.
    picture.samples8[static_cast<std::size_t>(1000 * width + 1000)] = 250;
    const LumaPicture luma = averaged(picture, Fit::Stretch, 16);
    ASSERT_EQ(luma.factor, 2);
    // 2049 columns in twos, rounded up, make 1025 boxes. The last one has a single column and must
    // be divided by the 2 pixels it holds, not by 4.
    ASSERT_EQ(luma.width, 1025);
    ASSERT_EQ(luma.height, 1024);
    EXPECT_FLOAT_EQ(luma.luma[0], (40 + 60 + 80 + 100) / 4.0f);
    EXPECT_FLOAT_EQ(luma.luma[1024], (40 + 80) / 2.0f);  // column 2048 alone
    EXPECT_FLOAT_EQ(luma.luma[500 * 1025 + 500], (250 + 60 + 80 + 100) / 4.0f);
    EXPECT_EQ(luma.low, 40.0f);
    EXPECT_EQ(luma.high, 250.0f);
}

TEST(BlurRelief, KeepsTheMeanSoftensAStepAndIsRoundOnTheScreen) {
    std::vector<float> step(kSurfaceBytes);
    // A sharp edge between columns 159 and 160, the same in every row, so only the blur across can
    // change it.
    for (int r = 0; r < kSurfaceHeight; ++r)
        for (int c = 0; c < kSurfaceWidth; ++c)
            step[surface_offset(r, c)] = c < 160 ? 0.0f : 240.0f;
    std::vector<float> blurred = step;
    blur_relief(blurred, 4.0);
    EXPECT_NEAR(blurred[surface_offset(100, 159)], 120.0f, 30.0f);
    EXPECT_LT(blurred[surface_offset(100, 155)], 50.0f);
    EXPECT_GT(blurred[surface_offset(100, 155)], 1.0f);
    // Exactly 0, not merely small: the blur must not reach 160 columns away from the edge.
    EXPECT_EQ(blurred[surface_offset(100, 0)], 0.0f);
    // The bright half touches three borders of the screen, so the sums agree only if no weight is
    // lost where the blur runs over a border.
    EXPECT_NEAR(std::accumulate(blurred.begin(), blurred.end(), 0.0),
                std::accumulate(step.begin(), step.end(), 0.0), 1.0);

    // A single bright point spreads 1.2 times as far across as down.
    std::vector<float> point(kSurfaceBytes, 0.0f);
    point[surface_offset(100, 160)] = 1000.0f;
    blur_relief(point, 6.0);
    // Counts the pixels above 1 from the bright point outwards, the point included, in steps of dr
    // rows and dc columns. The walk has no bounds of its own: it relies on the blur falling to 1
    // or less before the screen ends, some 100 rows down or 160 columns across.
    auto reach = [&](int dr, int dc) {
        int n = 0;
        while (point[surface_offset(100 + dr * n, 160 + dc * n)] > 1.0f)
            ++n;
        return n;
    };
    EXPECT_NEAR(reach(0, 1) / (reach(1, 0) * 1.2), 1.0, 0.1);

    std::vector<float> untouched = step;
    blur_relief(untouched, 0.0);
    // Compared for exact equality: a blur of 0 must leave every value as it was, with no rounding
    // from a pass over the data.
    EXPECT_EQ(untouched, step);
}

}  // namespace
}  // namespace relief::cli

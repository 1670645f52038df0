// The window's scaler against a plain one that blends every target pixel from its four source
// pixels on its own: the same pixels for every mode and window size, in its vector loops and its
// plain ones, the bars left alone, and only the rows of changed source rows drawn.

#include "hosts/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/simd_dispatch.h"
#include "core/surface.h"
#include "hosts/window/viewport.h"
#include "hosts/window/wide_scaling.h"

namespace relief {
namespace {

constexpr uint32_t kUntouched = 0x12345678;

// Each target pixel on its own: the row's two taps of the column's two taps.
std::vector<uint32_t> reference_scale(const std::vector<uint32_t>& source, int source_w,
                                      int source_h, int w, int h, Scaling scaling, int step_x,
                                      int step_y) {
    const std::vector<AxisTap> columns = axis_taps(source_w, w, scaling, step_x);
    const std::vector<AxisTap> rows = axis_taps(source_h, h, scaling, step_y);
    const auto at = [&](int x, int y) {
        return source[static_cast<std::size_t>(y) * static_cast<std::size_t>(source_w) +
                      static_cast<std::size_t>(x)];
    };
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
        const AxisTap& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < w; ++x) {
            const AxisTap& column = columns[static_cast<std::size_t>(x)];
            const auto across = [&](int source_row) {
                return blend_argb(at(column.first, source_row), at(column.second, source_row),
                                  column.weight);
            };
            out.push_back(blend_argb(across(row.first), across(row.second), row.weight));
        }
    }
    return out;
}

// Every scaling in the widest loops this processor has and in the plain ones.
constexpr std::pair<Scaling, ScalerLoops> kEveryWay[] = {
    {Scaling::Sharp, ScalerLoops::Widest},  {Scaling::Nearest, ScalerLoops::Widest},
    {Scaling::Linear, ScalerLoops::Widest}, {Scaling::Sharp, ScalerLoops::Plain},
    {Scaling::Nearest, ScalerLoops::Plain}, {Scaling::Linear, ScalerLoops::Plain},
};

struct Window {
    int w;
    int h;
    Aspect aspect;
};

// The screen through its palette into windows of many sizes, odd ones and letterboxed ones,
// at each scaling, as the window lays them out.
TEST(PictureScaler, DrawsWhatThePlainScalerDrawsInEveryModeAndWindow) {
    std::mt19937 random(7);
    Screen screen{};
    for (uint8_t& index : screen)
        index = static_cast<uint8_t>(random());
    std::array<uint32_t, 256> colours{};
    for (uint32_t& colour : colours)
        colour = 0xFF000000u | static_cast<uint32_t>(random() & 0xFFFFFFu);
    std::vector<uint32_t> picture(kSurfaceBytes);
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        picture[i] = colours[screen[i]];

    const Window windows[] = {
        {320, 240, Aspect::FourByThree},  {320, 200, Aspect::Square},
        {321, 241, Aspect::FourByThree},  {640, 400, Aspect::FourByThree},
        {640, 480, Aspect::FourByThree},  {799, 601, Aspect::FourByThree},
        {1000, 900, Aspect::FourByThree}, {333, 1001, Aspect::FourByThree},
        {1366, 768, Aspect::Square},      {1920, 1080, Aspect::FourByThree},
        {2561, 1441, Aspect::Square},     {3840, 2160, Aspect::FourByThree},
    };
    for (const Window& window : windows) {
        const ViewRect view = letterbox(window.w, window.h, window.aspect);
        const IntegerStep step = sharp_integer_step(view);
        for (const auto& [scaling, loops] : kEveryWay) {
            SCOPED_TRACE(::testing::Message()
                         << window.w << " x " << window.h << ", scaling "
                         << static_cast<int>(scaling) << ", loops " << static_cast<int>(loops));
            PictureScaler scaler(loops);
            scaler.lay_out(kSurfaceWidth, kSurfaceHeight, view.w, view.h, scaling, step.x, step.y);
            std::vector<uint32_t> shown(static_cast<std::size_t>(window.w) * window.h, kUntouched);
            uint32_t* origin =
                shown.data() + static_cast<std::ptrdiff_t>(view.y) * window.w + view.x;
            const auto bands = scaler.scale(screen, colours, {}, origin, window.w);
            ASSERT_EQ(bands.size(), 1u);
            EXPECT_EQ(bands[0], (RowBand{0, view.h}));
            const std::vector<uint32_t> expected = reference_scale(
                picture, kSurfaceWidth, kSurfaceHeight, view.w, view.h, scaling, step.x, step.y);
            int wrong = 0;
            for (int y = 0; y < window.h; ++y) {
                for (int x = 0; x < window.w; ++x) {
                    const bool inside =
                        x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
                    const uint32_t want =
                        inside ? expected[static_cast<std::size_t>(y - view.y) * view.w +
                                          static_cast<std::size_t>(x - view.x)]
                               : kUntouched;
                    const uint32_t got =
                        shown[static_cast<std::size_t>(y) * window.w + static_cast<std::size_t>(x)];
                    if (got != want && ++wrong <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got
                                      << " for " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Any picture of ARGB rows, as the text screen is given: shrunk sizes, smaller targets, and
// rows narrower than a vector.
TEST(PictureScaler, ScalesAnyPictureOfRowsUpAndDown) {
    struct Case {
        int source_w, source_h, w, h;
        Scaling scaling;
    };
    const Case cases[] = {
        {640, 400, 1280, 960, Scaling::Sharp},  {533, 400, 533, 400, Scaling::Sharp},
        {320, 240, 799, 601, Scaling::Sharp},   {300, 200, 301, 201, Scaling::Linear},
        {640, 400, 201, 133, Scaling::Nearest}, {7, 5, 1, 1, Scaling::Linear},
        {5, 3, 37, 11, Scaling::Linear},        {9, 2, 10, 3, Scaling::Sharp},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        for (const ScalerLoops loops : {ScalerLoops::Widest, ScalerLoops::Plain}) {
            SCOPED_TRACE(::testing::Message()
                         << c.source_w << " x " << c.source_h << " to " << c.w << " x " << c.h
                         << ", loops " << static_cast<int>(loops));
            std::vector<uint32_t> source(static_cast<std::size_t>(c.source_w) * c.source_h);
            for (uint32_t& pixel : source)
                pixel = static_cast<uint32_t>(random());
            const int step_x = std::max(1, c.w / c.source_w);
            const int step_y = std::max(1, c.h / c.source_h);
            PictureScaler scaler(loops);
            scaler.lay_out(c.source_w, c.source_h, c.w, c.h, c.scaling, step_x, step_y);
            std::vector<uint32_t> out(static_cast<std::size_t>(c.w) * c.h, kUntouched);
            scaler.scale(
                [&](int row) {
                    return source.data() + static_cast<std::ptrdiff_t>(row) * c.source_w;
                },
                {}, out.data(), c.w);
            EXPECT_EQ(out, reference_scale(source, c.source_w, c.source_h, c.w, c.h, c.scaling,
                                           step_x, step_y));
        }
    }
}

// Only the target rows made from a changed source row are written, and they are the bands
// reported: a changed row's neighbours' blends too, nothing else.
TEST(PictureScaler, DrawsOnlyTheRowsOfChangedSourceRows) {
    std::vector<uint32_t> source(4 * 4);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0F0F);
    PictureScaler scaler;
    // Four rows to ten, sharp: two whole steps of each, then blends where two rows meet.
    scaler.lay_out(4, 4, 8, 10, Scaling::Sharp, 2, 2);
    const std::vector<AxisTap> rows = axis_taps(4, 10, Scaling::Sharp, 2);
    const auto row_source = [&](int row) { return source.data() + row * 4; };
    const std::vector<uint32_t> whole = reference_scale(source, 4, 4, 8, 10, Scaling::Sharp, 2, 2);
    for (const std::vector<uint8_t>& changed :
         {std::vector<uint8_t>{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}}) {
        std::vector<uint32_t> out(8 * 10, kUntouched);
        const auto bands = scaler.scale(row_source, changed, out.data(), 8);
        std::vector<RowBand> expected_bands;
        for (int y = 0; y < 10; ++y) {
            const AxisTap& tap = rows[static_cast<std::size_t>(y)];
            const bool drawn = changed[tap.first] != 0 || changed[tap.second] != 0;
            if (drawn && !expected_bands.empty() && expected_bands.back().end == y)
                expected_bands.back().end = y + 1;
            else if (drawn)
                expected_bands.push_back({y, y + 1});
            for (int x = 0; x < 8; ++x) {
                const auto i = static_cast<std::size_t>(y * 8 + x);
                EXPECT_EQ(out[i], drawn ? whole[i] : kUntouched) << x << "," << y;
            }
        }
        EXPECT_EQ(std::vector<RowBand>(bands.begin(), bands.end()), expected_bands);
    }
}

// The window's vector loops follow the kernels' path: RELIEF_SIMD=scalar (or a target short of
// AVX2) gives the plain loops there too.
TEST(PictureScaler, TakesItsVectorLoopsOnlyOnAPathOfAvx2OrWider) {
    const SimdTarget before = active_simd_target();
    for (const SimdTarget& path : available_simd_targets()) {
        SCOPED_TRACE(path.name);
        use_simd_target(path);
        const bool avx2_or_wider = path.name == "avx2" || path.name.rfind("avx3", 0) == 0;
        EXPECT_EQ(wide_scaling_available(), avx2_or_wider);
    }
    use_simd_target(before);
}

}  // namespace
}  // namespace relief

// The vector forms of ReliefTwo's kernels against their plain forms, and the byte identities
// they are built on, checked over every byte pair (or every pair of pair sums).

#include <gtest/gtest.h>

#include <vector>

#include "core/light_map.h"
#include "core/slope_byte.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"
#include "tests/simd/differential.h"

namespace relief::testing {
namespace {

unsigned rounded_average(unsigned a, unsigned b) {
    return (a + b + 1) >> 1;
}

TEST(ByteIdentities, SlopeByteIsARoundedAverageLessOne) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            const auto fast = static_cast<uint8_t>(rounded_average(a, 255 - b) - 1);
            ASSERT_EQ(fast, slope_byte(static_cast<uint8_t>(a), static_cast<uint8_t>(b)))
                << a << ", " << b;
        }
    }
}

// The smoothing's decayed quarter depends on its four bytes only through the two pair sums
// s = a + b and t = c + d, so checking every byte pair for the first step and every pair of sums
// for the rest checks max(floor((a + b + c + d) / 4) - 1, 0) for every four bytes.
TEST(ByteIdentities, DecayedQuarterFromAveragesOfComplements) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            ASSERT_EQ(rounded_average(a ^ 255, b ^ 255), ((a + b) / 2) ^ 255) << a << ", " << b;
            ASSERT_EQ((a ^ b) & 1, (a + b) & 1) << a << ", " << b;
        }
    }
    for (unsigned s = 0; s <= 510; ++s) {
        for (unsigned t = 0; t <= 510; ++t) {
            const unsigned not_x = (s / 2) ^ 255;
            const unsigned not_y = (t / 2) ^ 255;
            const unsigned both_odd = s & t & 1;
            // The byte subtraction never wraps.
            ASSERT_GE(not_y, both_odd) << s << ", " << t;
            const unsigned not_quarter = rounded_average(not_x, not_y - both_odd);
            const unsigned fast = not_quarter > 254 ? 0 : 254 - not_quarter;
            const unsigned quarter = (s + t) / 4;
            ASSERT_EQ(fast, quarter > 0 ? quarter - 1 : 0) << s << ", " << t;
        }
    }
}

TEST(RenderWithLightMapPaths, EveryPathMatchesThePlainForm) {
    // The program's light map, and mirrored noise, on which reading any cell but (X, Y) or one
    // of its mirror images shows.
    const TestLightMap real_map = TestLightMap::built();
    const TestLightMap noise_map = TestLightMap::mirrored_noise(41);
    const struct {
        const char* name;
        const TestLightMap* cells;
    } light_maps[] = {{"program's light map", &real_map}, {"noise light map", &noise_map}};
    const std::vector<LightPos> lights = differential_lights(LightPathVariant::B);
    TestSurface expected;
    TestSurface actual;
    for (const auto& map : light_maps) {
        SCOPED_TRACE(map.name);
        const FoldedLightMap light_map = map.cells->view();
        for (const NamedRelief& relief : differential_reliefs()) {
            SCOPED_TRACE(relief.name);
            TestSurface heights;
            relief.make(heights);
            const ConstBumpMap bump_map{heights.data()};
            for_each_fast_path([&](const SimdTarget&) {
                for (const LightPos light : lights) {
                    render_with_light_map_scalar(bump_map, light_map.map, light.x, light.y,
                                                 FrameBuffer{expected.data()});
                    render_with_light_map(bump_map, light_map, light.x, light.y,
                                          FrameBuffer{actual.data()});
                    const int at = first_difference(expected, actual);
                    ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                                      << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
                }
            });
        }
    }
}

// Every lookup point the renderer can meet, through every path's fold, on mirrored noise: a fold
// wrong for any one coordinate value, or a point off the map that read anything but a 0, shows.
TEST(RenderWithLightMapPaths, EveryLookupCoordinateMatchesThePlainForm) {
    const TestLightMap noise_map = TestLightMap::mirrored_noise(7);
    const TestSurface level(127);
    const ConstBumpMap bump_map{level.data()};
    TestSurface expected;
    TestSurface actual;
    for_each_fast_path([&](const SimdTarget&) {
        for (const LightPos light : lights_reaching_every_coordinate(0, kSurfaceHeight)) {
            render_with_light_map_scalar(bump_map, noise_map.view().map, light.x, light.y,
                                         FrameBuffer{expected.data()});
            render_with_light_map(bump_map, noise_map.view(), light.x, light.y,
                                  FrameBuffer{actual.data()});
            const int at = first_difference(expected, actual);
            ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                              << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
        }
    });
}

TEST(SmoothHeightsPaths, EveryPathMatchesThePlainFormFrameAfterFrame) {
    for (const NamedRelief& relief : differential_reliefs()) {
        SCOPED_TRACE(relief.name);
        for_each_fast_path([&](const SimdTarget&) {
            // Forty frames of decay take every relief through many mixtures of heights.
            TestSurface expected_field;
            TestSurface actual_field;
            relief.make(expected_field);
            relief.make(actual_field);
            TestSurface expected;
            TestSurface actual;
            for (int frame = 0; frame < 40; ++frame) {
                smooth_heights_scalar(ConstBumpMap{expected_field.data()},
                                      FrameBuffer{expected.data()});
                smooth_heights(ConstBumpMap{actual_field.data()}, FrameBuffer{actual.data()});
                const int at = first_difference(expected, actual);
                ASSERT_EQ(at, -1) << "frame " << frame << " offset " << at;
                std::copy(expected.data(), expected.data() + kSurfaceBytes, expected_field.data());
                std::copy(actual.data(), actual.data() + kSurfaceBytes, actual_field.data());
            }
        });
    }
}

}  // namespace
}  // namespace relief::testing

// The vector forms of ReliefTwo's kernels against their plain forms, and the byte identities
// they are built on, checked over every byte pair.

#include <gtest/gtest.h>

#include <vector>

#include "core/light_map.h"
#include "core/slope_byte.h"
#include "core/surface.h"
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

// a + d = 2x + e and b + c = 2y + f cover every four bytes, so checking every x, y, e, f (and
// every pair for the floor average and parity) checks floor((a + b + c + d) / 4) for all of them.
TEST(ByteIdentities, QuarterOfFourBytesFromAverages) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned parity = (a ^ b) & 1;
            ASSERT_EQ(rounded_average(a, b) - parity, (a + b) / 2) << a << ", " << b;
            ASSERT_EQ(parity, (a + b) & 1);
        }
    }
    for (unsigned x = 0; x < 256; ++x) {
        for (unsigned y = 0; y < 256; ++y) {
            for (unsigned e = 0; e < 2; ++e) {
                for (unsigned f = 0; f < 2; ++f) {
                    const unsigned round_down = (~(e & f)) & ((x ^ y) & 1);
                    ASSERT_EQ(rounded_average(x, y) - round_down, (2 * x + e + 2 * y + f) / 4)
                        << x << ", " << y << ", " << e << ", " << f;
                }
            }
        }
    }
}

TEST(RenderWithLightMapPaths, EveryPathMatchesThePlainForm) {
    // The program's light map, and symmetric noise, on which reading any cell but (x, y) or its
    // mirror (y, x) shows.
    std::vector<uint8_t> real_map(kLightMapBytes);
    build_light_map(real_map.data());
    const std::vector<uint8_t> noise_map = symmetric_noise_light_map(41);
    const struct {
        const char* name;
        const std::vector<uint8_t>* cells;
    } light_maps[] = {{"program's light map", &real_map}, {"noise light map", &noise_map}};
    const std::vector<LightPos> lights = differential_lights(LightPathVariant::B);
    TestSurface expected;
    TestSurface actual;
    for (const auto& map : light_maps) {
        SCOPED_TRACE(map.name);
        for (const NamedRelief& relief : differential_reliefs()) {
            SCOPED_TRACE(relief.name);
            TestSurface heights;
            relief.make(heights);
            for_each_fast_path([&](const SimdTarget&) {
                for (const LightPos light : lights) {
                    render_with_light_map_scalar(heights.data(), map.cells->data(), light.x,
                                                 light.y, expected.data());
                    render_with_light_map(heights.data(), map.cells->data(), light.x, light.y,
                                          actual.data());
                    const int at = first_difference(expected, actual);
                    ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                                      << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
                }
            });
        }
    }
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
                smooth_heights_scalar(expected_field.data(), expected.data());
                smooth_heights(actual_field.data(), actual.data());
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

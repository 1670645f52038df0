// The vector forms of render_paired against its plain form, frame for frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/surface.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "tests/simd/differential.h"

namespace relief::testing {
namespace {

struct NormalHalves {
    TestSurface upper;
    TestSurface lower;
    NormalMap view() const { return {upper.data(), lower.data()}; }
};

TEST(RenderPairedPaths, EveryPathMatchesThePlainForm) {
    // The program's light map, and noise mirrored about its diagonal: symmetric as every light
    // map is, with no other structure, so that a path which read any cell but (x, y) or its
    // mirror (y, x) would show.
    std::vector<uint8_t> real_map(kLightMapBytes);
    build_light_map(real_map.data());
    const std::vector<uint8_t> noise_map = symmetric_noise_light_map(99);
    const struct {
        const char* name;
        const std::vector<uint8_t>* cells;
    } light_maps[] = {{"program's light map", &real_map}, {"noise light map", &noise_map}};

    // Normal maps built from the differential reliefs, and one of raw random entries.
    std::vector<std::pair<std::string, NormalHalves>> normal_maps(differential_reliefs().size() +
                                                                  1);
    for (std::size_t i = 0; i < differential_reliefs().size(); ++i) {
        TestSurface bump;
        differential_reliefs()[i].make(bump);
        normal_maps[i].first = differential_reliefs()[i].name;
        build_normal_map(bump.data(), 0, normal_maps[i].second.upper.data());
        build_normal_map(bump.data(), kLowerHalfFirstPixel, normal_maps[i].second.lower.data());
    }
    normal_maps.back().first = "random entries";
    fill_random(normal_maps.back().second.upper, 5);
    fill_random(normal_maps.back().second.lower, 6);

    const std::vector<LightPos> lights = differential_lights(LightPathVariant::B);
    // Rows 0..3 and 196..199 must keep whatever they held.
    TestSurface expected(0xA5);
    TestSurface actual(0xA5);
    for (const auto& map : light_maps) {
        SCOPED_TRACE(map.name);
        for (const auto& named : normal_maps) {
            // Named, not bound: clang 14 cannot capture a structured binding in the lambda.
            const std::string& name = named.first;
            const auto& normals = named.second;
            // The noise map needs only the raw entries, which reach every cell of it.
            if (map.cells == &noise_map && name != "random entries")
                continue;
            SCOPED_TRACE(name);
            for_each_fast_path([&](const SimdTarget&) {
                for (const LightPos light : lights) {
                    render_paired_scalar(normals.view(), map.cells->data(), light.x, light.y,
                                         expected.data());
                    render_paired(normals.view(), map.cells->data(), light.x, light.y,
                                  actual.data());
                    const int at = first_difference(expected, actual);
                    ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                                      << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
                }
            });
        }
    }
}

}  // namespace
}  // namespace relief::testing

// The vector forms of render_paired against its plain form, frame for frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "tests/simd/differential.h"

namespace relief::testing {
namespace {

struct NamedNormalMap {
    std::string name;
    TestSurface upper;
    TestSurface lower;
    NormalMap view() const {
        return {ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};
    }
};

TEST(RenderPairedPaths, EveryPathMatchesThePlainForm) {
    // The program's light map, and mirrored noise, on which a path that read any cell but
    // (X, Y) or one of its mirror images would show.
    const TestLightMap real_map = TestLightMap::built();
    const TestLightMap noise_map = TestLightMap::mirrored_noise(99);
    const struct {
        const char* name;
        const TestLightMap* cells;
    } light_maps[] = {{"program's light map", &real_map}, {"noise light map", &noise_map}};

    // Normal maps built from the differential reliefs, and one of raw random entries.
    std::vector<NamedNormalMap> normal_maps(differential_reliefs().size() + 1);
    for (std::size_t i = 0; i < differential_reliefs().size(); ++i) {
        TestSurface bump;
        differential_reliefs()[i].make(bump);
        NamedNormalMap& normals = normal_maps[i];
        normals.name = differential_reliefs()[i].name;
        build_normal_map(ConstBumpMap{bump.data()}, 0, NormalMapHalf{normals.upper.data()});
        build_normal_map(ConstBumpMap{bump.data()}, kLowerHalfFirstPixel,
                         NormalMapHalf{normals.lower.data()});
    }
    normal_maps.back().name = "random entries";
    fill_random(normal_maps.back().upper, 5);
    fill_random(normal_maps.back().lower, 6);

    const std::vector<LightPos> lights = differential_lights(LightPathVariant::B);
    // Rows 0..3 and 196..199 must keep whatever they held.
    TestSurface expected(0xA5);
    TestSurface actual(0xA5);
    for (const auto& map : light_maps) {
        SCOPED_TRACE(map.name);
        const FoldedLightMap light_map = map.cells->view();
        for (const NamedNormalMap& normals : normal_maps) {
            // The noise map needs only the raw entries, which reach every cell of it.
            if (map.cells == &noise_map && normals.name != "random entries")
                continue;
            SCOPED_TRACE(normals.name);
            for_each_fast_path([&](const SimdTarget&) {
                for (const LightPos light : lights) {
                    render_paired_scalar(normals.view(), light_map.map, light.x, light.y,
                                         VideoMemory{expected.data()});
                    render_paired(normals.view(), light_map, light.x, light.y,
                                  VideoMemory{actual.data()});
                    const int at = first_difference(expected, actual);
                    ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                                      << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
                }
            });
        }
    }
}

// Every lookup point the renderer can meet, the wrapped corners among them, through every path's
// fold, on mirrored noise: a fold wrong for any one coordinate value shows.
TEST(RenderPairedPaths, EveryLookupCoordinateMatchesThePlainForm) {
    const TestLightMap noise_map = TestLightMap::mirrored_noise(3);
    const TestSurface level_upper(127);
    const TestSurface level_lower(127);
    const NormalMap normals{ConstNormalMapHalf{level_upper.data()},
                            ConstNormalMapHalf{level_lower.data()}};
    TestSurface expected(0xA5);
    TestSurface actual(0xA5);
    for_each_fast_path([&](const SimdTarget&) {
        for (const LightPos light :
             lights_reaching_every_coordinate(kFirstPairedRow, kEndPairedRow)) {
            render_paired_scalar(normals, noise_map.view().map, light.x, light.y,
                                 VideoMemory{expected.data()});
            render_paired(normals, noise_map.view(), light.x, light.y, VideoMemory{actual.data()});
            const int at = first_difference(expected, actual);
            ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                              << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
        }
    });
}

}  // namespace
}  // namespace relief::testing

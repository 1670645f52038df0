// The vector forms of render_analytic against its plain form, frame for frame.

#include <gtest/gtest.h>

#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_one/render_analytic.h"
#include "tests/simd/differential.h"

namespace relief::testing {
namespace {

// For each relief and vector path, every light is drawn twice, by render_analytic_scalar called
// directly and by render_analytic, which takes the path for_each_fast_path has put in use, and the
// two whole surfaces are compared.
TEST(RenderAnalyticPaths, EveryPathMatchesThePlainForm) {
    const std::vector<LightPos> lights = differential_lights(LightPathVariant::A);
    for (const NamedRelief& relief : differential_reliefs()) {
        SCOPED_TRACE(relief.name);
        TestSurface bump;
        relief.make(bump);
        const ConstBumpMap bump_map{bump.data()};
        // Columns 318 and 319 must keep whatever they held.
        TestSurface expected(0xA5);
        TestSurface actual(0xA5);
        for_each_fast_path([&](const SimdTarget&) {
            for (const LightPos light : lights) {
                render_analytic_scalar(bump_map, light, FrameBuffer{expected.data()});
                render_analytic(bump_map, light, FrameBuffer{actual.data()});
                const int at = first_difference(expected, actual);
                // The assertion returns from the lambda only, so a mismatch drops this path's
                // remaining lights while the later paths and reliefs still run.
                ASSERT_EQ(at, -1) << "light (" << light.x << ", " << light.y << ") row "
                                  << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
            }
        });
    }
}
}  // namespace
}  // namespace relief::testing

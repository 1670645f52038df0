// The light-map renderers' lanes on every power-of-two lane count up to each target's vector, as
// Highway's own tests run each op on partial vectors (its ForPartialVectors): a capped tag of 1,
// 2, 4, ... lanes, each against the plain form. Too few lanes for a group of eight cells, a
// renderer takes its plain form from inside the vector one. Whole vectors of every x86 target
// fit a row, so the programs never take that path here; capped tags reach it, and run the rows on
// narrower vectors than the programs' too.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tests/simd/partial_vectors_test.cpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/simd_table.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "relief_three/render_paired.h"
#include "relief_two/render_with_light_map.h"
#include "tests/simd/differential.h"
// clang-format off
// After foreach_target.h, so that the renderers' lanes are compiled for every target too.
#include "relief_three/render_paired-inl.h"
#include "relief_two/render_with_light_map-inl.h"
// clang-format on

namespace relief {

// Called after each lane count's render with the count and whether a row split into whole
// groups of that many lanes (the vector rows ran) or not (the plain form did).
using AfterLaneCount = std::function<void(std::size_t lanes, bool rows_fit)>;

}  // namespace relief

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// run(d16) for a capped tag of kLanes 16-bit lanes, then of twice as many, as far as the
// target's vectors reach.
template <std::size_t kLanes, class Run>
HWY_INLINE void for_each_lane_count(Run&& run) {
    const hn::CappedTag<uint16_t, kLanes> d16;
    // A scalable vector may hold fewer lanes than its target's largest.
    if (hn::Lanes(d16) < kLanes)
        return;
    run(d16);
    if constexpr (kLanes < HWY_LANES(uint16_t))
        for_each_lane_count<2 * kLanes>(run);
}

void render_with_light_map_on_every_lane_count(ConstBumpMap heights, FoldedLightMap light_map,
                                               int16_t lx, int16_t ly, FrameBuffer target,
                                               const AfterLaneCount& after) {
    for_each_lane_count<1>([&](auto d16) {
        render_with_light_map_on(d16, heights, light_map, lx, ly, target);
        after(hn::Lanes(d16), light_map_rows_fit(d16));
    });
}

void render_paired_on_every_lane_count(NormalMap normal_map, FoldedLightMap light_map, int16_t lx,
                                       int16_t ly, VideoMemory screen,
                                       const AfterLaneCount& after) {
    for_each_lane_count<1>([&](auto d16) {
        render_paired_on(d16, normal_map, light_map, lx, ly, screen);
        after(hn::Lanes(d16), light_map_rows_fit(d16));
    });
}

#else
// Highway's one-lane target has no vector form, and for_each_fast_path never picks it.
void render_with_light_map_on_every_lane_count(ConstBumpMap, FoldedLightMap, int16_t, int16_t,
                                               FrameBuffer, const AfterLaneCount&) {
    ADD_FAILURE() << "Highway's scalar target was dispatched to";
}
void render_paired_on_every_lane_count(NormalMap, FoldedLightMap, int16_t, int16_t, VideoMemory,
                                       const AfterLaneCount&) {
    ADD_FAILURE() << "Highway's scalar target was dispatched to";
}
#endif

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(render_with_light_map_on_every_lane_count);
RELIEF_SIMD_TABLE(render_paired_on_every_lane_count);

namespace testing {
namespace {

// A few of the program's own lights and far ones, enough to reach every fold on mirrored noise
// at each lane count; every light is the other differential tests' work.
std::vector<LightPos> some_lights(LightPathVariant own_path) {
    const std::vector<LightPos> all = differential_lights(own_path);
    std::vector<LightPos> some;
    for (std::size_t i = 0; i < all.size(); i += 7)
        some.push_back(all[i]);
    return some;
}

// Checks actual against expected after each lane count, refilling it for the next, and that
// some count took the plain form and some the vector rows.
class LaneCountChecks {
  public:
    static constexpr uint8_t kUnwritten = 0xA5;

    LaneCountChecks(const TestSurface& expected, TestSurface& actual, LightPos light)
        : expected_(expected), actual_(actual), light_(light) {
        actual_.fill(kUnwritten);
    }

    AfterLaneCount after() {
        return [this](std::size_t lanes, bool rows_fit) {
            (rows_fit ? vector_rows_ : plain_form_) = true;
            const int at = first_difference(expected_, actual_);
            EXPECT_EQ(at, -1) << lanes << " lanes, light (" << light_.x << ", " << light_.y
                              << ") row " << at / kSurfaceWidth << " column " << at % kSurfaceWidth;
            actual_.fill(kUnwritten);
        };
    }

    void expect_both_ways_taken() const {
        EXPECT_TRUE(plain_form_) << "no lane count took the plain form";
        EXPECT_TRUE(vector_rows_) << "no lane count ran the vector rows";
    }

  private:
    const TestSurface& expected_;
    TestSurface& actual_;
    LightPos light_;
    bool plain_form_ = false;
    bool vector_rows_ = false;
};

TEST(PartialVectors, RenderWithLightMapMatchesThePlainFormOnEveryLaneCount) {
    const TestLightMap noise_map = TestLightMap::mirrored_noise(13);
    const FoldedLightMap light_map = noise_map.view();
    TestSurface expected;
    TestSurface actual;
    for (const NamedRelief& relief : differential_reliefs()) {
        SCOPED_TRACE(relief.name);
        TestSurface heights;
        relief.make(heights);
        const ConstBumpMap bump_map{heights.data()};
        for (const LightPos light : some_lights(LightPathVariant::B)) {
            render_with_light_map_scalar(bump_map, light_map.map, light.x, light.y,
                                         FrameBuffer{expected.data()});
            for_each_fast_path([&](const SimdTarget&) {
                LaneCountChecks checks(expected, actual, light);
                RELIEF_SIMD_CALL(render_with_light_map_on_every_lane_count)
                (bump_map, light_map, light.x, light.y, FrameBuffer{actual.data()}, checks.after());
                checks.expect_both_ways_taken();
            });
        }
    }
}

TEST(PartialVectors, RenderPairedMatchesThePlainFormOnEveryLaneCount) {
    const TestLightMap noise_map = TestLightMap::mirrored_noise(17);
    const FoldedLightMap light_map = noise_map.view();
    // Raw random entries reach every cell of the noise map.
    TestSurface upper;
    TestSurface lower;
    fill_random(upper, 8);
    fill_random(lower, 9);
    const NormalMap normal_map{ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};
    // Rows 0..3 and 196..199 must keep whatever they held.
    TestSurface expected(LaneCountChecks::kUnwritten);
    TestSurface actual;
    for (const LightPos light : some_lights(LightPathVariant::B)) {
        render_paired_scalar(normal_map, light_map.map, light.x, light.y,
                             VideoMemory{expected.data()});
        for_each_fast_path([&](const SimdTarget&) {
            LaneCountChecks checks(expected, actual, light);
            RELIEF_SIMD_CALL(render_paired_on_every_lane_count)
            (normal_map, light_map, light.x, light.y, VideoMemory{actual.data()}, checks.after());
            checks.expect_both_ways_taken();
        });
    }
}

}  // namespace
}  // namespace testing
}  // namespace relief
#endif

#include "tests/simd/differential.h"

#include <gtest/gtest.h>

#include "core/light_map.h"
#include "core/surface.h"
#include "core/trig_tables.h"

namespace relief::testing {

void for_each_fast_path(const std::function<void(const SimdTarget&)>& check) {
    const SimdTarget before = active_simd_target();
    for (const SimdTarget& target : available_simd_targets()) {
        if (target.is_scalar())
            continue;
        SCOPED_TRACE("path " + target.name);
        use_simd_target(target);
        ASSERT_EQ(active_simd_target(), target);
        ASSERT_FALSE(simd_scalar_forced());
        check(target);
    }
    use_simd_target(before);
}

std::vector<LightPos> differential_lights(LightPathVariant own_path) {
    TrigTables tables;
    build_trig_tables(tables);
    std::vector<LightPos> lights;
    LightPath path = LightPath::start(own_path);
    for (int frame = 0; frame < 256; ++frame)
        lights.push_back(next_light_pos(path, tables));
    // Path A spans columns 32..288 and rows 36..163, path B columns 57..262 and rows 48..151.
    if (own_path == LightPathVariant::A) {
        lights.insert(lights.end(), {{57, 48}, {262, 48}, {57, 151}, {262, 151}});
    } else {
        lights.insert(lights.end(), {{32, 36}, {288, 36}, {32, 163}, {288, 163}});
    }
    const int16_t far[] = {-32768, -1100, -600, -1, 0, 160, 319, 320, 600, 1100, 32767};
    for (const int16_t x : far) {
        for (const int16_t y : far)
            lights.push_back({x, y});
    }
    return lights;
}

const std::vector<NamedRelief>& differential_reliefs() {
    static const std::vector<NamedRelief> reliefs{
        {"random", [](TestSurface& s) { fill_random(s, 12345); }},
        {"full steps",
         [](TestSurface& s) {
             fill_random(s, 777);
             for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
                 s.data()[i] = (s.data()[i] & 1) != 0 ? 255 : 0;
             }
         }},
        {"flat", [](TestSurface& s) { s.fill(127); }},
    };
    return reliefs;
}

std::vector<uint8_t> symmetric_noise_light_map(uint32_t seed) {
    std::vector<uint8_t> map(kLightMapBytes);
    for (uint8_t& cell : map) {
        seed = seed * 1664525u + 1013904223u;
        cell = static_cast<uint8_t>(seed >> 24);
    }
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < x; ++y)
            map[(y << 8) | x] = map[(x << 8) | y];
    }
    return map;
}

int first_difference(const TestSurface& expected, const TestSurface& actual) {
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        if (expected.data()[i] != actual.data()[i])
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace relief::testing

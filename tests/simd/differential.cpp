/*
 * Provides the inputs and tools for holding the vector forms of the kernels to the scalar one. A
 * test picks lights, reliefs and a light map here, runs its check once per vector target, and
 * finds the first differing byte of two surfaces. The active SIMD target is state shared with the
 * kernels, so it is switched around each check and put back after the loop. Noise comes from fixed
 * or passed seeds.
 */
#include "tests/simd/differential.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/light_map.h"
#include "core/surface.h"
#include "core/trig_tables.h"

namespace relief::testing {

// The two assertions make sure the chosen target is really in force before check runs. With only a
// scalar target available, check is not called at all.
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
    // Pairs both ends of the 16-bit range with values around the surface's edges, 11 x 11 = 121
    // lights.
    const int16_t far[] = {-32768, -1100, -600, -1, 0, 160, 319, 320, 600, 1100, 32767};
    for (const int16_t x : far) {
        for (const int16_t y : far)
            lights.push_back({x, y});
    }
    return lights;
}

// Meant for level ground, where a row shows 320 consecutive X values; stepping lx by 320 therefore
// leaves no gap, and the cast wraps the last step round. The second loop does the same for Y in
// steps of rows, so end_row must exceed first_row. The offsets of 256 keep the other coordinate's
// low byte but move it off the map.
std::vector<LightPos> lights_reaching_every_coordinate(int first_row, int end_row) {
    std::vector<LightPos> lights;
    const int rows = end_row - first_row;
    const int level_ly = 127 + first_row;  // Y = row - first_row, in 0..rows - 1
    constexpr int kLevelLx = 128;          // X = column, in 0..319
    for (int lx = INT16_MIN; lx < INT16_MIN + 65536 + kSurfaceWidth; lx += kSurfaceWidth) {
        for (const int ly : {level_ly, level_ly + 256, level_ly - 256})
            lights.push_back({static_cast<int16_t>(lx), static_cast<int16_t>(ly)});
    }
    for (int ly = INT16_MIN; ly < INT16_MIN + 65536 + rows; ly += rows) {
        for (const int lx : {kLevelLx, kLevelLx + 256, kLevelLx - 256})
            lights.push_back({static_cast<int16_t>(lx), static_cast<int16_t>(ly)});
    }
    return lights;
}

const std::vector<NamedRelief>& differential_reliefs() {
    static const std::vector<NamedRelief> reliefs{
        {"random", [](TestSurface& s) { fill_random(s, 12345); }},
        {"full steps",
         [](TestSurface& s) {
             fill_random(s, 777);
             // The low bit decides, so 6 becomes 0 and 7 becomes 255, and neighbours differ by 0
             // or a full 255.
             for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
                 s.data()[i] = (s.data()[i] & 1) != 0 ? 255 : 0;
             }
         }},
        {"flat", [](TestSurface& s) { s.fill(127); }},
    };
    return reliefs;
}

TestLightMap::TestLightMap(std::vector<uint8_t> cells) : cells_(std::move(cells)) {
    // Folds from cells_, since the parameter has been moved from.
    fold_light_map(ConstLightMap{cells_.data()}, quadrant_.view());
}

TestLightMap TestLightMap::built() {
    std::vector<uint8_t> cells(kLightMapBytes);
    build_light_map(LightMap{cells.data()});
    return TestLightMap{std::move(cells)};
}

TestLightMap TestLightMap::mirrored_noise(uint32_t seed) {
    std::vector<uint8_t> quadrant(kLightQuadrantBytes);
    for (uint8_t& cell : quadrant) {
        // Unsigned arithmetic wraps at 32 bits; the top byte is used because the low bits of such
        // a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        cell = static_cast<uint8_t>(seed >> 24);
    }
    std::vector<uint8_t> cells(kLightMapBytes);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            // Cells that fold to the same pair get the same value, so the quadrant can stand for
            // the whole map.
            const int fx = fold_light_coordinate(x);
            const int fy = fold_light_coordinate(y);
            const bool border = fx == kLightQuadrantSide - 1 || fy == kLightQuadrantSide - 1;
            cells[(x << 8) | y] = border ? 0 : quadrant[(fx << 7) | fy];
        }
    }
    return TestLightMap{std::move(cells)};
}

// Returns a byte offset, or -1 when equal: 16005 is row 50, column 5. Margins are not compared.
int first_difference(const TestSurface& expected, const TestSurface& actual) {
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        if (expected.data()[i] != actual.data()[i])
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace relief::testing

#pragma once
// What the differential tests share: the fast paths to compare, the light positions and the
// reliefs to compare them on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/simd_dispatch.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

// Runs check once for every vector path this processor has, with that path in use; the path
// in use before is back in use afterwards.
void for_each_fast_path(const std::function<void(const SimdTarget&)>& check);

// Every position of the program's own path, the corners of the other path's range, and
// positions on the screen's edges and far off it, up to the ends of the 16-bit range.
std::vector<LightPos> differential_lights(LightPathVariant own_path);

// Lights under which level ground (slope bytes 127 and 127) drawn over rows first_row ..
// end_row - 1 gives a light-map renderer every lookup point it can meet: X = 128 + column - lx
// takes every 16-bit value while Y lies in 0..255, in -256..-1 and in 256..511 (the high bytes
// 0, 255 and 1, so the wrapped corners too), and Y = 127 + row - ly every 16-bit value while X
// lies in 0..319, in -256..63 and in 256..575.
std::vector<LightPos> lights_reaching_every_coordinate(int first_row, int end_row);

// A named relief for a differential test.
struct NamedRelief {
    std::string name;
    void (*make)(TestSurface& surface);
};

// Random heights, heights of only 0 and 255 (steps of the full 255 both ways, in both
// directions), and flat ground.
const std::vector<NamedRelief>& differential_reliefs();

// A light map with its folded quadrant, as the light-map renderers are given it.
class TestLightMap {
  public:
    // The programs' own light map.
    static TestLightMap built();
    // Noise from seed, its own mirror image about both centre lines and 0 on its border rows
    // and columns, as the programs' maps are (the vector forms rely on both), and nothing else
    // regular about it: not symmetric about its diagonal, so a swapped X and Y show.
    static TestLightMap mirrored_noise(uint32_t seed);

    FoldedLightMap view() const {
        return {ConstLightMap{cells_.data()}, ConstLightQuadrant{quadrant_.bytes.data()}};
    }

  private:
    explicit TestLightMap(std::vector<uint8_t> cells);

    std::vector<uint8_t> cells_;
    LightQuadrantCells quadrant_;
};

// The first offset where two surfaces differ, or -1.
int first_difference(const TestSurface& expected, const TestSurface& actual);

}  // namespace relief::testing

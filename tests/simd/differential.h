#pragma once
// What the differential tests share: the fast paths to compare, the light positions and the
// reliefs to compare them on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A named relief for a differential test.
struct NamedRelief {
    std::string name;
    void (*make)(TestSurface& surface);
};

// Random heights, heights of only 0 and 255 (steps of the full 255 both ways, in both
// directions), and flat ground.
const std::vector<NamedRelief>& differential_reliefs();

// A light map of noise from seed, mirrored about its diagonal: cell (x, y) equals cell (y, x),
// as in every light map the programs build, and nothing else about it is regular.
std::vector<uint8_t> symmetric_noise_light_map(uint32_t seed);

// The first offset where two surfaces differ, or -1.
int first_difference(const TestSurface& expected, const TestSurface& actual);

}  // namespace relief::testing

/*
 * Fills surfaces with a constant, repeatable noise or a file's bytes, as input for renderer tests.
 */
#include "tests/support/test_reliefs.h"

#include <algorithm>
#include <cstring>

namespace relief::testing {

TestSurface::TestSurface(uint8_t fill_value) {
    bytes_ = heap_.allocate(kSurfaceBytes);
    fill(fill_value);
}

void TestSurface::fill(uint8_t value) {
    std::memset(bytes_, value, kSurfaceBytes);
}

void fill_random(TestSurface& surface, uint32_t seed) {
    // Xorshift never leaves 0, so seed 0 is replaced and gives the same relief as seed 1.
    uint32_t x = seed != 0 ? seed : 1;
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        surface.data()[i] = static_cast<uint8_t>(x >> 24);
    }
}

std::vector<uint8_t> random_relief_file(uint32_t seed) {
    TestSurface surface;
    fill_random(surface, seed);
    return {surface.data(), surface.data() + kSurfaceBytes};
}

void load_relief(const std::vector<uint8_t>& file, TestSurface& surface) {
    // A shorter file leaves the rest of the surface as it was; bytes past kSurfaceBytes are
    // ignored.
    std::memcpy(surface.data(), file.data(), std::min(file.size(), kSurfaceBytes));
}

}  // namespace relief::testing

#pragma once
// Fetching light-map cells for a row of precomputed indices, for the vector forms of the
// renderers: plain loads measured faster than 32-bit gathers on the machines at hand.

#include <cstdint>
#include <cstring>

namespace relief {

// out[i] = light_map[indices[i]] for i in 0..count - 1; count is a multiple of 8. Four indices
// per load and eight cells per store keep the memory operations per pixel low; both rely on
// little-endian order.
inline void fetch_light_map_cells(const uint16_t* indices, const uint8_t* light_map, uint8_t* out,
                                  int count) {
    const auto cell = [light_map](uint64_t four, int which) {
        return uint64_t{light_map[(four >> (16 * which)) & 0xFFFF]};
    };
    for (int i = 0; i < count; i += 8) {
        uint64_t first = 0;
        uint64_t second = 0;
        std::memcpy(&first, indices + i, sizeof first);
        std::memcpy(&second, indices + i + 4, sizeof second);
        const uint64_t cells = cell(first, 0) | cell(first, 1) << 8 | cell(first, 2) << 16 |
                               cell(first, 3) << 24 | cell(second, 0) << 32 |
                               cell(second, 1) << 40 | cell(second, 2) << 48 |
                               cell(second, 3) << 56;
        std::memcpy(out + i, &cells, sizeof cells);
    }
}

}  // namespace relief

#pragma once
// Fetching light-quadrant cells for a row of precomputed indices, for the vector forms of the
// renderers: plain loads measured faster than 32-bit gathers on the machines at hand.

#include <cstdint>
#include <cstring>

namespace relief {

// out[i] = cells[indices[i]] for i in 0..count - 1; count is a multiple of 8. Each index is
// loaded on its own and eight cells go out in one store: the loads then share the work with the
// shifts that pack the cells, where extracting four indices from one wide load left the
// arithmetic units the bottleneck. The packing relies on little-endian order.
inline void fetch_light_map_cells(const uint16_t* indices, const uint8_t* cells, uint8_t* out,
                                  int count) {
    const auto cell = [&](int i, int shift) { return uint64_t{cells[indices[i]]} << shift; };
    for (int i = 0; i < count; i += 8) {
        const uint64_t eight = cell(i, 0) | cell(i + 1, 8) | cell(i + 2, 16) | cell(i + 3, 24) |
                               cell(i + 4, 32) | cell(i + 5, 40) | cell(i + 6, 48) |
                               cell(i + 7, 56);
        std::memcpy(out + i, &eight, sizeof eight);
    }
}

}  // namespace relief

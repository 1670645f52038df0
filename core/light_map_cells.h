#pragma once
// Fetching light-quadrant cells for a row of precomputed indices, for the vector forms of the
// renderers: plain loads measured faster than 32-bit gathers on the machines at hand.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace relief {

// fetch_light_map_cells(indices, cells, out, count): out[i] = cells[indices[i]] for i in
// 0..count - 1; count is a multiple of 8.
#if defined(__wasm_simd128__)
// In WebAssembly each cell goes straight into its byte of a vector (v128.load8_lane, one
// instruction in the browsers' code) and eight go out in one store: the shifts and ors that pack
// them below took a quarter longer there (ReliefThree's renderer 29.9 against 23.2 us a frame in
// node's V8), each address also needing an add of the memory's base.
template <std::size_t... lane>
inline v128_t load_eight_cells(const uint16_t* indices, const uint8_t* cells,
                               std::index_sequence<lane...>) {
    v128_t eight = wasm_i64x2_const(0, 0);
    ((eight = wasm_v128_load8_lane(cells + indices[lane], eight, lane)), ...);
    return eight;
}

inline void fetch_light_map_cells(const uint16_t* indices, const uint8_t* cells, uint8_t* out,
                                  int count) {
    for (int i = 0; i < count; i += 8) {
        wasm_v128_store64_lane(
            out + i, load_eight_cells(indices + i, cells, std::make_index_sequence<8>{}), 0);
    }
}
#else
// Each index is loaded on its own and eight cells go out in one store: the loads then share the
// work with the shifts that pack the cells, where extracting four indices from one wide load left
// the arithmetic units the bottleneck. The packing relies on little-endian order.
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
#endif

}  // namespace relief

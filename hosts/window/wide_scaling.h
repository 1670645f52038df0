#pragma once
// The scaler's two hot loops in 256-bit vectors, for processors with AVX2: the build targets
// baseline x86-64, so these are compiled for AVX2 on their own and chosen at run time, as the
// kernels' vector forms are.
//
// A row is widened eight target pixels at a time: eight source pixels loaded from the chunk's
// base, each target pixel's two sources picked from them by a permute, and blended by its own
// weight. Any scaling that enlarges fits, as eight target pixels then lie within eight source
// pixels. The window's rows are stored past the caches: the X server reads them next, from
// another core. In place that took the window thread less, in three runs each taken in turn
// (at 1920 x 1080 5.0-6.8 % of a core against 7.2-8.0 %, at 3840 x 2160 14.0-18.3 % against
// 17.5-22.3 %), though in a loop of its own, where the rows stay in the caches, it costs more.

#include <cstddef>
#include <cstdint>

namespace relief {

// Eight target pixels of a row: their sources, base + first[i] and base + second[i], and the
// weight of the second, 0..255.
struct ChunkTaps {
    uint16_t base = 0;
    bool blends = false;  // any weight is not 0
    uint8_t first[8] = {};
    uint8_t second[8] = {};
    uint8_t take[8] = {};
};

// Whether the functions below are to run: this processor has AVX2 and the vector path in use
// (RELIEF_SIMD; core/simd_dispatch.h) reaches it.
bool wide_scaling_available();

// count chunks of source into line: 8 * count pixels. Source holds base + 8 pixels for every
// chunk.
void widen_chunks_wide(const uint32_t* source, const ChunkTaps* chunks, std::size_t count,
                       uint32_t* line);

// blend_rows (picture_scaler.h) in vectors.
void blend_rows_wide(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out,
                     std::size_t count);

// A widened line into a target row; then, once a picture is done, the stores of this and of
// blend_rows_wide made visible to other cores.
void copy_row_wide(const uint32_t* from, uint32_t* out, std::size_t count);
void finish_rows_wide();

}  // namespace relief

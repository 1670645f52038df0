/*
 * Widens, copies and blends rows of 32-bit pixels, eight at a time, with AVX2. widen_chunks_wide
 * fills a line with ordinary stores; copy_row_wide and blend_rows_wide each hand a small functor
 * to stream_row, which writes the target row past the caches, so finish_rows_wide has to follow a
 * picture's last row. Both kinds of blend go through blend_lanes. Where the target is not x86-64,
 * the same functions have empty bodies and wide_scaling_available returns false, so a caller must
 * ask it first.
 */
#include "hosts/window/wide_scaling.h"

#include "core/simd_dispatch.h"
#include "hosts/window/picture_scaler.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace relief {

#if defined(__x86_64__)

namespace {

// (from * (256 - take) + to * take) >> 8 in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i blend_half(__m256i from, __m256i to, __m256i take) {
    // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and the low halves that
    // mullo keeps are whole. From 100 to 200 with take 64: (19200 + 12800) >> 8 = 125.
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), take);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(from, keep), _mm256_mullo_epi16(to, take)), 8);
}

// (a * (256 - take) + b * take) >> 8 per byte, take given per pixel in 32-bit lanes: each sum
// fits in 16 bits, as blend_argb's do.
__attribute__((target("avx2"))) inline __m256i blend_lanes(__m256i a, __m256i b, __m256i take) {
    const __m256i zero = _mm256_setzero_si256();
    // Puts each weight in both 16-bit halves of its pixel; unpacking paired with itself then gives
    // four equal weights, one per channel.
    const __m256i paired = _mm256_or_si256(take, _mm256_slli_epi32(take, 16));
    // unpacklo/hi_epi8 take pixels 0-1 and 2-3 of each 128-bit lane, as unpack_epi32 does.
    const __m256i low = blend_half(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                   _mm256_unpacklo_epi32(paired, paired));
    const __m256i high = blend_half(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                    _mm256_unpackhi_epi32(paired, paired));
    // The pack also works within 128-bit lanes, so it undoes the unpacking and keeps the pixels in
    // order. No value exceeds 255 after the shift, so saturation changes none.
    return _mm256_packus_epi16(low, high);
}

}  // namespace

bool wide_scaling_available() {
    // The kernels' choice, which the processor's check and RELIEF_SIMD made.
    return simd_path_takes_avx2();
}

__attribute__((target("avx2"))) void widen_chunks_wide(const uint32_t* source,
                                                       const ChunkTaps* chunks, std::size_t count,
                                                       uint32_t* line) {
    for (std::size_t k = 0; k < count; ++k, line += 8) {
        const ChunkTaps& chunk = chunks[k];
        const __m256i near =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + chunk.base));
        // The byte indices are widened to the 32-bit ones the permute takes; it can pick from all
        // eight pixels, across the 128-bit lanes.
        const __m256i first = _mm256_permutevar8x32_epi32(
            near,
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(chunk.first))));
        // With every weight 0 the first pixels are the result, so second and take are not read.
        if (!chunk.blends) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), first);
            continue;
        }
        const __m256i second = _mm256_permutevar8x32_epi32(
            near,
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(chunk.second))));
        const __m256i take =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(chunk.take)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), blend_lanes(first, second, take));
    }
}

// Stores that bypass the caches from the first 32-byte boundary of out on; the pixels before it
// stored as usual.
template <typename Make>
__attribute__((target("avx2"))) inline void stream_row(uint32_t* out, std::size_t count,
                                                       Make make) {
    std::size_t x = 0;
    // The streaming store faults on an address that is not a multiple of 32, so up to seven pixels
    // go singly: an out ending in 0x14 takes three.
    for (; x < count && (reinterpret_cast<uintptr_t>(out + x) & 31) != 0; ++x)
        out[x] = make.one(x);
    for (; x + 8 <= count; x += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), make.eight(x));
    for (; x < count; ++x)
        out[x] = make.one(x);
}

__attribute__((target("avx2"))) void copy_row_wide(const uint32_t* from, uint32_t* out,
                                                   std::size_t count) {
    // The methods carry the target attribute themselves, as they do not take it from the enclosing
    // function and the intrinsics need it.
    struct Copy {
        const uint32_t* from;
        __attribute__((target("avx2"))) uint32_t one(std::size_t x) const { return from[x]; }
        __attribute__((target("avx2"))) __m256i eight(std::size_t x) const {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        }
    };
    stream_row(out, count, Copy{from});
}

// Streaming stores are weakly ordered; the fence puts them before any later store, such as one
// that tells another core the picture is ready.
void finish_rows_wide() {
    _mm_sfence();
}

__attribute__((target("avx2"))) void blend_rows_wide(const uint32_t* a, const uint32_t* b,
                                                     uint32_t weight, uint32_t* out,
                                                     std::size_t count) {
    struct Blend {
        const uint32_t* a;
        const uint32_t* b;
        uint32_t weight;
        __m256i take;
        // Gives the same pixels as eight(), so where the row's alignment puts the boundary between
        // them does not show.
        __attribute__((target("avx2"))) uint32_t one(std::size_t x) const {
            return blend_argb(a[x], b[x], weight);
        }
        __attribute__((target("avx2"))) __m256i eight(std::size_t x) const {
            return blend_lanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), take);
        }
    };
    stream_row(out, count, Blend{a, b, weight, _mm256_set1_epi32(static_cast<int>(weight))});
}

#else

bool wide_scaling_available() {
    return false;
}
void widen_chunks_wide(const uint32_t*, const ChunkTaps*, std::size_t, uint32_t*) {}
void blend_rows_wide(const uint32_t*, const uint32_t*, uint32_t, uint32_t*, std::size_t) {}
void copy_row_wide(const uint32_t*, uint32_t*, std::size_t) {}
void finish_rows_wide() {}

#endif

}  // namespace relief

#include "relief_three/render_paired.h"

#include <bit>
#include <cstring>

#include "core/simd_dispatch.h"
#include "core/surface.h"

namespace relief {

// A pair's four normal-map bytes are read as one 32-bit unit and its two pixels written as one
// 16-bit unit, both in little-endian order.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kPairsPerRow = kSurfaceWidth / 2;

// One pixel from its slope bytes and the running terms, all 16-bit as the lookup wraps.
inline uint8_t light_pixel(uint32_t nx, uint32_t ny, uint16_t column_term, uint16_t row_term,
                           const uint8_t* cells) {
    const auto x = static_cast<uint16_t>(nx + column_term);
    const auto y = static_cast<uint16_t>(ny + row_term);
    // One test of the summed high bytes, not one per coordinate.
    if (static_cast<uint8_t>((x >> 8) + (y >> 8)) != 0)
        return 0;
    return cells[((x & 0xFFu) << 8) | (y & 0xFFu)];
}

}  // namespace

void render_paired_scalar(NormalMap normal_map, ConstLightMap light_map, int16_t lx, int16_t ly,
                          VideoMemory screen) {
    const uint8_t* const cells = light_map.data();
    auto row_term = static_cast<uint16_t>(kFirstPairedRow - ly);
    // Both walk on from row to row; only the normal map jumps, to its lower half's block.
    const uint8_t* source = normal_map.row(kFirstPairedRow);
    uint8_t* target = screen.row(kFirstPairedRow);
    for (int row = kFirstPairedRow; row < kEndPairedRow; ++row) {
        if (row == kLowerHalfFirstRow)
            source = normal_map.row(row);
        auto column_term = static_cast<uint16_t>(-lx);
        for (int pair = 0; pair < kPairsPerRow; ++pair) {
            uint32_t entries = 0;
            std::memcpy(&entries, source, sizeof entries);
            ++column_term;
            const uint8_t left =
                light_pixel(entries & 0xFFu, (entries >> 8) & 0xFFu, column_term, row_term, cells);
            ++column_term;
            const uint8_t right =
                light_pixel((entries >> 16) & 0xFFu, entries >> 24, column_term, row_term, cells);
            const auto pixels = static_cast<uint16_t>(left | (right << 8));
            std::memcpy(target, &pixels, sizeof pixels);
            source += 4;
            target += 2;
        }
        ++row_term;
    }
}

void render_paired(NormalMap normal_map, FoldedLightMap light_map, int16_t lx, int16_t ly,
                   VideoMemory screen) {
    if (simd_scalar_forced()) {
        render_paired_scalar(normal_map, light_map.map, lx, ly, screen);
    } else {
        render_paired_simd(normal_map, light_map, lx, ly, screen);
    }
}

}  // namespace relief

#include "relief_two/height_field.h"

#include <cstring>

#include "core/surface.h"

namespace relief {

namespace {

// floor(200 * v / 320) with the product as an unsigned 16-bit value, as the row scaling has
// always been done; for the light path's columns the product stays below 65536.
int16_t scaled_row(int v) {
    const auto product = static_cast<uint16_t>(200 * v);
    return static_cast<int16_t>(product / 320u);
}

struct BlobRun {
    int first_column = 0;  // from the reference point's column
    int length = 0;
};

// One run per row of the blob, from its reference row down.
constexpr std::array<BlobRun, 5> kBlobRuns{{{1, 4}, {0, 6}, {0, 6}, {0, 6}, {1, 4}}};

}  // namespace

std::array<BlobPoint, kBlobsPerFrame> blob_positions(LightPos light) {
    const int x = light.x;
    const int y = light.y;
    const auto mirrored_column = static_cast<int16_t>(320 - x);
    const auto mirrored_row = static_cast<int16_t>(200 - y);
    const auto left_column = static_cast<int16_t>(y + 60);
    const auto right_column = static_cast<int16_t>(260 - y);
    const int16_t top_row = scaled_row(x);
    const int16_t bottom_row = scaled_row(320 - x);
    return {{
        {mirrored_column, light.y},
        {light.x, mirrored_row},
        {right_column, top_row},
        {left_column, bottom_row},
        {left_column, top_row},
        {right_column, bottom_row},
    }};
}

void stamp_blob(BumpMap bump_map, int column, int row, uint8_t value) {
    for (int i = 0; i < static_cast<int>(kBlobRuns.size()); ++i) {
        const BlobRun& run = kBlobRuns[i];
        std::memset(bump_map.row(row + i) + column + run.first_column, value,
                    static_cast<std::size_t>(run.length));
    }
}

void copy_surface(ConstFrameBuffer frame_buffer, BumpMap bump_map) {
    std::memcpy(bump_map.data(), frame_buffer.data(), kSurfaceBytes);
}

}  // namespace relief

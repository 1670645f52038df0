#pragma once
// The animated height field of ReliefTwo's part two, but for its smoothing (smooth_heights.h,
// which has a vector form): where the six blobs of a frame go, stamping one, and bringing the
// smoothed field back from the frame buffer into the relief.

#include <array>
#include <cstdint>

#include "core/light_path.h"
#include "core/surfaces.h"

namespace relief {

// The reference point of a blob: its top-left corner as stamp_blob takes it.
struct BlobPoint {
    int16_t column = 0;
    int16_t row = 0;

    friend bool operator==(const BlobPoint&, const BlobPoint&) = default;
};

inline constexpr std::size_t kBlobsPerFrame = 6;

// Where the blobs of a frame go, from that frame's light position. Blobs 1 and 2 mirror the
// light about column 160 and about row 100; blobs 3 to 6 are the corners of a rectangle whose
// columns come from the light's row and whose rows come from the light's column scaled by
// 200/320. For every position of light path B (x 57..262, y 48..151) all six lie in columns
// 57..263 and rows 35..164, so every blob stays inside the surface and inside one row span.
std::array<BlobPoint, kBlobsPerFrame> blob_positions(LightPos light);

// One blob: 26 bytes of bump_map overwritten with value (no sum, no maximum). The blob is a
// 6 x 5 rectangle without its four corners, its reference point (column, row) being the
// rectangle's top-left corner:
//
//     . X X X X .
//     X X X X X X
//     X X X X X X
//     X X X X X X
//     . X X X X .
//
// The caller keeps the whole blob inside the surface and inside one row span: column 0..314,
// row 0..195.
void stamp_blob(BumpMap bump_map, int column, int row, uint8_t value);

// Copies the 64000 bytes of the smoothed field in frame_buffer back into bump_map.
void copy_surface(ConstFrameBuffer frame_buffer, BumpMap bump_map);

}  // namespace relief

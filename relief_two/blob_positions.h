#pragma once
// Where part two of ReliefTwo stamps its six blobs in a frame, from that frame's light position.
//
// Blobs 1 and 2 mirror the light about column 160 and about row 100; blobs 3 to 6 are the
// corners of a rectangle whose columns come from the light's row and whose rows come from the
// light's column scaled by 200/320.

#include <array>
#include <cstdint>

#include "core/light_path.h"

namespace relief {

// The reference point of a blob: its top-left corner as stamp_blob takes it.
struct BlobPoint {
    int16_t column = 0;
    int16_t row = 0;

    friend bool operator==(const BlobPoint&, const BlobPoint&) = default;
};

inline constexpr std::size_t kBlobsPerFrame = 6;

// For every position of light path B (x 57..262, y 48..151) all six lie in columns 57..263 and
// rows 35..164, so every blob stays inside the surface and inside one row span.
std::array<BlobPoint, kBlobsPerFrame> blob_positions(LightPos light);

}  // namespace relief

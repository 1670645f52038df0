/*
 * Moves the relief on by one frame and keeps the normal map derived from it. A step changes only
 * the height field, through the scratch block, so a caller has to build the normal map afterwards;
 * restoring the loaded relief does both.
 */
#include "relief_explore/living_relief.h"

#include <algorithm>
#include <cstring>

#include "core/surface.h"
#include "relief_three/normal_map.h"
#include "relief_two/height_field.h"
#include "relief_two/smooth_heights.h"

namespace relief {

namespace {

// ReliefTwo's stamp height, and the box its light path B keeps to.
constexpr uint8_t kBlobHeight = 255;
constexpr int16_t kPathLeft = 57;
constexpr int16_t kPathRight = 262;
constexpr int16_t kPathTop = 48;
constexpr int16_t kPathBottom = 151;

}  // namespace

void step_living_relief(const ExplorerBuffers& buffers, LightPos spot) {
    const LightPos light = kernel_light(Technique::Two, spot);
    const LightPos held{std::clamp(light.x, kPathLeft, kPathRight),
                        std::clamp(light.y, kPathTop, kPathBottom)};
    for (const BlobPoint& blob : blob_positions(held))
        stamp_blob(buffers.relief, blob.column, blob.row, kBlobHeight);
    // The smoothed field goes to scratch and is then copied back, since the kernels and the next
    // step read the relief block.
    smooth_heights(buffers.relief, buffers.scratch);
    copy_surface(buffers.scratch, buffers.relief);
}

void restore_loaded_relief(const ExplorerBuffers& buffers) {
    // The loaded block is only read here, so the relief can be restored again after any number of
    // steps.
    std::memcpy(buffers.relief.data(), buffers.loaded.data(), kSurfaceBytes);
    build_explorer_normal_map(buffers);
}

void build_explorer_normal_map(const ExplorerBuffers& buffers) {
    // Each half starts at its own first pixel of the same relief.
    build_normal_map(buffers.relief, 0, buffers.upper);
    build_normal_map(buffers.relief, kLowerHalfFirstPixel, buffers.lower);
}

}  // namespace relief

#pragma once
// The explorer's blocks, by their numbers in allocation order, and the views it works with:
// everything the three techniques need at once, over one relief.

#include <array>
#include <cstddef>

#include "core/buffer_set.h"
#include "core/light_map.h"
#include "core/surfaces.h"
#include "relief_explore/technique.h"

namespace relief {

enum class ExploreBlock : std::size_t {
    Relief = 1,       // the relief every technique lights; the living relief moves it
    Loaded = 2,       // the relief as loaded, for when the living relief stops
    Spot = 3,         // ReliefTwo's and ReliefThree's light map
    NormalUpper = 4,  // ReliefThree's normal map, rows 0..99
    NormalLower = 5,  // and rows 100..199
    PictureOne = 6,   // each technique's picture, as its kernel wrote it
    PictureTwo = 7,
    PictureThree = 8,
    Scratch = 9,  // the smoothing's destination; the copy that times a frame's work
};

// The block sizes, in allocation order.
BufferSet explorer_buffer_set();

struct ExplorerBuffers {
    BumpMap relief;
    ConstBumpMap loaded;
    FoldedLightMap light_map;
    NormalMapHalf upper;
    NormalMapHalf lower;
    std::array<FrameBuffer, kTechniqueCount> pictures;
    FrameBuffer scratch;

    // The views of an allocated set; the light map's quadrant lives beside the blocks.
    static ExplorerBuffers of(const BufferSet& buffers, ConstLightQuadrant quadrant);

    NormalMap normal_map() const { return {upper, lower}; }
    FrameBuffer picture(Technique technique) const {
        return pictures[static_cast<std::size_t>(technique_index(technique))];
    }
};

}  // namespace relief

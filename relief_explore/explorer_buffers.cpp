/*
 * Sets out the explorer's memory: one function gives the block sizes, the other lays typed views
 * over the blocks of an allocated set, found by their ExploreBlock numbers.
 */
#include "relief_explore/explorer_buffers.h"

namespace relief {

BufferSet explorer_buffer_set() {
    // The order must follow ExploreBlock, which counts from 1: the third size is Spot's, the one
    // block sized for a light map.
    return BufferSet{kSurfaceParagraphs, kSurfaceParagraphs, kLightMapParagraphs,
                     kSurfaceParagraphs, kSurfaceParagraphs, kSurfaceParagraphs,
                     kSurfaceParagraphs, kSurfaceParagraphs, kSurfaceParagraphs};
}

ExplorerBuffers ExplorerBuffers::of(const BufferSet& buffers, ConstLightQuadrant quadrant) {
    ExplorerBuffers views;
    views.relief = BumpMap{buffers.block(ExploreBlock::Relief)};
    // A const view, so the relief as loaded cannot be overwritten through it.
    views.loaded = ConstBumpMap{buffers.block(ExploreBlock::Loaded)};
    views.light_map = {ConstLightMap{buffers.block(ExploreBlock::Spot)}, quadrant};
    views.upper = NormalMapHalf{buffers.block(ExploreBlock::NormalUpper)};
    views.lower = NormalMapHalf{buffers.block(ExploreBlock::NormalLower)};
    views.pictures = {FrameBuffer{buffers.block(ExploreBlock::PictureOne)},
                      FrameBuffer{buffers.block(ExploreBlock::PictureTwo)},
                      FrameBuffer{buffers.block(ExploreBlock::PictureThree)}};
    views.scratch = FrameBuffer{buffers.block(ExploreBlock::Scratch)};
    return views;
}

}  // namespace relief

#pragma once
// Each technique's picture: its program's kernel run for the light at a screen pixel, into the
// technique's own block, and the screen that program would show with it.

#include "core/surfaces.h"
#include "relief_explore/explorer_buffers.h"
#include "relief_explore/technique.h"

namespace relief {

// Runs the technique's kernel (the path core/simd_dispatch chose) for the light at spot, into
// its picture block: ReliefOne's analytic renderer and ReliefTwo's light-map renderer from the
// relief, ReliefThree's paired renderer from the normal map.
void render_picture(Technique technique, const ExplorerBuffers& buffers, LightPos spot);

// The technique's value at a pixel as its program's screen shows it: the picture in the rows
// the program shows, 0 in the others.
inline uint8_t shown_value(Technique technique, ConstFrameBuffer picture, int row, int column) {
    const bool shown = row >= first_shown_row(technique) && row < end_shown_row(technique);
    return shown ? picture.row(row)[column] : 0;
}

// The whole screen the technique's program would show with this picture.
void show_picture(Technique technique, ConstFrameBuffer picture, VideoMemory screen);

}  // namespace relief

#pragma once
// ReliefTwo's second part under any technique: six blobs that follow the light are stamped into
// the relief and the whole field is smoothed and decays, every frame. ReliefThree, which builds
// its normal map once from a relief that never moves, has it built again after each step.

#include "core/light_path.h"
#include "relief_explore/explorer_buffers.h"

namespace relief {

// One frame of the living relief for the light at spot: ReliefTwo's stamp, smoothing and copy
// back (the normal map is then to be built again). The blobs go where ReliefTwo would put them for
// its light, held to the box its own path keeps to (columns 57..262, rows 48..151), so that they
// stay on the surface wherever the light is.
void step_living_relief(const ExplorerBuffers& buffers, LightPos spot);

// The relief as loaded again, and its normal map.
void restore_loaded_relief(const ExplorerBuffers& buffers);

// ReliefThree's normal map of the relief as it is now, both halves.
void build_explorer_normal_map(const ExplorerBuffers& buffers);

}  // namespace relief

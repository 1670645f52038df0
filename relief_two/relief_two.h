#pragma once
// ReliefTwo: the relief lit by light-map lookups from a light on path B, in two timed parts; in
// the second the relief itself is animated by blobs that follow the light and smooth away.

#include <cstddef>

#include "core/platform.h"

namespace relief {

// The program's blocks by their numbers in allocation order.
enum class ReliefTwoBlock : std::size_t {
    FrameBuffer = 1,
    BumpMap = 2,
    LightMap = 3,
};

// The whole program over a platform; returns the exit status of a normal run.
int relief_two(Platform& platform);

}  // namespace relief

#pragma once
// ReliefTwo: the relief lit by light-map lookups from a light on path B, in two timed parts; in
// the second the relief itself is animated by blobs that follow the light and smooth away.

#include "core/platform.h"

namespace relief {

// The whole program over a platform; returns the exit status of a normal run.
int relief_two(Platform& platform);

}  // namespace relief

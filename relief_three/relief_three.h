#pragma once
// ReliefThree: slopes computed once into normal maps, then the lit relief drawn two pixels per
// step straight into video memory, from a light on path B.

#include "core/platform.h"

namespace relief {

// The whole program over a platform; returns the exit status of a normal run.
int relief_three(Platform& platform);

}  // namespace relief

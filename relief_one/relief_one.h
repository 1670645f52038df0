#pragma once
// ReliefOne: the relief lit by arithmetic alone, from a light on path A.

#include "core/platform.h"

namespace relief {

// The whole program over a platform; returns the exit status of a normal run.
int relief_one(Platform& platform);

}  // namespace relief

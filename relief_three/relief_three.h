#pragma once
// ReliefThree: slopes computed once into normal maps, then the lit relief drawn two pixels per
// step straight into video memory, from a light on path B.

#include <cstddef>

#include "core/platform.h"

namespace relief {

// The program's blocks by their numbers in allocation order.
enum class ReliefThreeBlock : std::size_t {
    BumpMap = 1,
    NormalMapUpper = 2,  // rows 0..99
    NormalMapLower = 3,  // rows 100..199
    LightMap = 4,
};

// The whole program over a platform; returns the exit status of a normal run.
int relief_three(Platform& platform);

}  // namespace relief

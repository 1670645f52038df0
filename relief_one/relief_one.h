#pragma once
// ReliefOne: the relief lit by arithmetic alone, from a light on path A.

#include <cstddef>

#include "core/platform.h"

namespace relief {

// The program's blocks by their numbers in allocation order.
enum class ReliefOneBlock : std::size_t {
    FrameBuffer = 1,
    BumpMap = 2,
};

// The whole program over a platform; returns the exit status of a normal run.
int relief_one(Platform& platform);

}  // namespace relief

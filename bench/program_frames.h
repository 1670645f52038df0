#pragma once
// Each program's own frames over its light cycle on the bundled relief, drawn beforehand, with
// the colours its palette shows them in: the input of the terminal host's benchmarks.

#include <array>
#include <vector>

#include "core/screen.h"
#include "support/vga_colour.h"

namespace relief::bench {

enum class Program { One, Two, Three };

// Every frame of the program's light cycle.
std::vector<Screen> program_frames(Program program);

// The colours of the program's palette.
std::array<Rgb, 256> program_colours(Program program);

}  // namespace relief::bench

#pragma once
// The machine a bench table was measured on, printed above it: the processor, the cores and the
// load, the vector target a run takes, and what a 64000-byte memcpy costs, so that the times
// below it can be read against the machine.

#include <string>

namespace relief::bench {

// Lines of text, each ending in a newline.
std::string machine_description();

}  // namespace relief::bench

#pragma once
// Global operator new, counted, for tests of code that must not allocate once started. Only
// operator new is counted: malloc inside C libraries is not.

#include <cstdint>

namespace relief::testing {

uint64_t allocations_so_far();

}  // namespace relief::testing

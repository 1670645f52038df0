#pragma once
// Global operator new, counted, for the test executable that links this: a test reads the count
// around a call to see that it allocates nothing of its own. (C libraries' malloc is not seen.)

#include <cstdint>

namespace relief::testing {

uint64_t allocations_so_far();

}  // namespace relief::testing

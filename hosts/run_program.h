#pragma once
// What each program's main does: read the settings, pick the host, run the program on it.

#include "core/platform.h"
#include "hosts/host_options.h"

namespace relief {

using Program = int (*)(Platform&);

// Runs program on the host RELIEF_DISPLAY asks for (the best available when unset). Bad
// settings are reported on standard error with exit status 2 before anything else happens.
int run_program(Program program);
// The same with the environment read through the given lookup.
int run_program(Program program, const EnvironmentLookup& environment);

}  // namespace relief

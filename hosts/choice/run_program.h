#pragma once
// What each program's main does: read the settings, pick the host, run the program on it.

#include <string_view>

#include "core/platform.h"
#include "hosts/contract/host_options.h"

namespace relief {

using Program = int (*)(Platform&);

// Runs program on the host RELIEF_DISPLAY asks for (the best available when unset). Bad
// settings are reported on standard error with exit status 2 before anything else happens.
// title names the program where a host shows a name ("ReliefOne").
int run_program(Program program, std::string_view title);
// The same after the program's arguments: --help and --version are answered without a run
// (hosts/choice/program_arguments.h), every other argument is ignored. keys_help, when given,
// lists the keys of a program that has more than one (the explorer's) in its --help.
int run_program(Program program, std::string_view title, int argc, char** argv,
                std::string_view keys_help = {});
// The same with the environment read through the given lookup.
int run_program(Program program, std::string_view title, const EnvironmentLookup& environment);

}  // namespace relief

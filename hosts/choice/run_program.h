#pragma once
// What each program's main does: read the settings, pick the host, run the program on it.

#include <string_view>

#include "core/platform.h"

namespace relief {

using Program = int (*)(Platform&);

// Runs program on the host RELIEF_DISPLAY asks for (the best available when unset). Bad
// settings are reported on standard error with exit status 2 before anything else happens.
// title names the program where a host shows a name ("ReliefOne"). --help and --version are
// answered without a run (hosts/choice/program_arguments.h), every other argument is ignored.
// keys_help, when given, lists the keys of a program that has more than one (the explorer's) in
// its --help.
int run_program(Program program, std::string_view title, int argc, char** argv,
                std::string_view keys_help = {});

}  // namespace relief

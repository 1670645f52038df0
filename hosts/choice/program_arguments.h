#pragma once
// The two arguments a program answers: --help and --version, each a short text that points at
// the relief command and the settings. Every other argument is ignored, as the programs take no
// command line.

#include <cstdio>
#include <optional>
#include <string_view>

namespace relief {

// When an argument is --help or --version (the first of them wins), writes its text to out and
// gives the exit status 0; nothing when the program should run as usual. title is the program's
// name ("ReliefOne"). keys_help is the key list of a program with keys of its own (the
// explorer, which relief explore runs); the demos, which any key ends, have none.
std::optional<int> answer_program_arguments(int argc, const char* const* argv,
                                            std::string_view title, std::FILE* out,
                                            std::string_view keys_help = {});

}  // namespace relief

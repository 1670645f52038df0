#pragma once
// Where the relief command finds the programs and the default relief: relative to its own
// executable (/proc/self/exe), so the same binary works installed and in the build tree.
//
//   installed:   bin/relief, bin/relief-one ..., share/relief/bumpmap.dat
//   build tree:  cli/relief, relief_one/relief-one ..., relief/bumpmap.dat
//
// The installed layout is looked at first.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace relief::cli {

// The program's binary for "one", "two", "three" or "explore", or nothing with the places
// looked at in error.
std::optional<std::filesystem::path> find_program_binary(std::string_view program,
                                                         std::string& error);

// The default relief, or nothing with the places looked at in error.
std::optional<std::filesystem::path> find_default_relief(std::string& error);

}  // namespace relief::cli

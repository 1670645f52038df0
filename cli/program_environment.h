#pragma once
// The environment a program is started with: the user's, with the command's settings in place
// of any variable of the same name.

#include <string>
#include <utility>
#include <vector>

namespace relief::cli {

using Settings = std::vector<std::pair<std::string, std::string>>;

// NAME=value entries: every variable of this process but those named in settings or in
// dropped, then the settings.
std::vector<std::string> program_environment(const Settings& settings,
                                             const std::vector<std::string>& dropped = {});

// The entries as the null-terminated array execve takes; valid while env lives.
std::vector<char*> environment_pointers(std::vector<std::string>& env);

}  // namespace relief::cli

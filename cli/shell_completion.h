#pragma once
// Shell completion for relief, written from the command's own CLI11 definition so that it
// cannot drift from it: the subcommands, each one's options, the words an option or a
// positional argument takes (its CLI::IsMember list), files where a FILE, IMAGE or PNG goes and
// folders where a DIR goes. The build writes the three scripts with relief completion SHELL;
// the package installs them.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace relief::cli {

inline constexpr const char* kCompletionShells[] = {"bash", "zsh", "fish"};

// The completion script for shell (one of kCompletionShells) of app and its subcommands that
// are not hidden (in no group).
std::string completion_script(const CLI::App& app, std::string_view shell);

}  // namespace relief::cli

#pragma once
// The help texts as a terminal shows them: lines wrapped to its width, each description's
// continuation lines indented under the description.

#include <string>
#include <string_view>

namespace relief::cli {

// The width help is wrapped to when standard output is not a terminal, and the narrowest.
inline constexpr int kDefaultHelpColumns = 80;
inline constexpr int kNarrowestHelpColumns = 40;

// The terminal's width when standard output is one (never under kNarrowestHelpColumns), else
// kDefaultHelpColumns.
int help_columns();

// text with every line longer than columns broken at spaces. A line that starts with spaces
// (an option or a subcommand and its description) continues under the description's first
// word, the first word after a gap of two spaces or more; a word longer than the room is left
// whole.
std::string wrap_help(std::string_view text, int columns);

// Writes text to standard output; false when it could not be written whole (a full disk, a
// closed pipe), with the reason in error.
bool write_standard_output(std::string_view text, std::string& error);

}  // namespace relief::cli

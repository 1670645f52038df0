#pragma once
// Checks of option values that CLI11 does not make itself: numbers read as numbers (a range
// alone lets NaN through, and calls "abc" out of range), and a list of scripted keys refused on
// the command line rather than by the program once it runs.

#include <CLI/CLI.hpp>
#include <string_view>

namespace relief::cli {

// range, after the value was read as a real number: NaN, infinities and words are "not a
// number".
CLI::Validator real_in(const CLI::Range& range);
// The same for a whole number: digits only, else "not a whole number" or "not a number".
CLI::Validator whole_in(const CLI::Range& range);

// Whether text is a RELIEF_KEYS list: entries N, Nx or N:c (c a printable character), N a frame
// count that fits 32 bits, separated by commas.
bool is_key_list(std::string_view text);
// is_key_list as a check.
CLI::Validator key_list();

}  // namespace relief::cli

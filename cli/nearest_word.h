#pragma once
// The word a mistyped one most likely meant: "rn" for "run", "--frams" for "--frames".

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace relief::cli {

// The number of single-character insertions, deletions, substitutions and swaps of two
// neighbours that turn a into b (optimal string alignment distance).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The candidate nearest to word, when it is near enough to be a slip of the fingers: at most
// 2 edits, and fewer than the word's characters, leading dashes left out (ties go to the first
// candidate).
std::optional<std::string> nearest_word(std::string_view word,
                                        std::span<const std::string> candidates);

}  // namespace relief::cli

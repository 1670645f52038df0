#pragma once
// Text from outside (a setting's value, a decoder's message) made safe to print in a one-line
// message: control bytes and DEL shown as \xNN escapes (and a backslash as \\), so that no
// escape sequence reaches the terminal and no newline splits the line, and the text cut to
// about max_chars with "..." so that a huge value costs one short line.

#include <cstddef>
#include <string>
#include <string_view>

namespace relief {

inline constexpr std::size_t kQuotedTextChars = 80;

// The text, escaped and cut.
std::string printable_text(std::string_view text, std::size_t max_chars = kQuotedTextChars);

// The same, in single quotes (a quote inside is escaped as \').
std::string quoted_text(std::string_view text, std::size_t max_chars = kQuotedTextChars);

}  // namespace relief

#pragma once
// The status line a program shows (Platform::show_status) on the terminal row below the picture:
// the cursor moved there, the text in plain colours cut to the terminal's width, the rest of the
// row cleared. Only printable ASCII reaches the terminal: anything else shows as '?', so a line
// can never carry an escape sequence.

#include <cstddef>
#include <span>
#include <string_view>

namespace relief {

// Bytes encode_status_row writes at most.
inline constexpr std::size_t kStatusRowCapacity = 256;

// Writes the update of row (counted from 0) into out and returns how many bytes it wrote.
std::size_t encode_status_row(std::string_view text, int row, int columns,
                              std::span<char, kStatusRowCapacity> out);

}  // namespace relief

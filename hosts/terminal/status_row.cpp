/*
 * Builds the status line's escape sequence in a caller's fixed buffer, cutting the text so that
 * the closing clear always has room. It sends nothing: the host appends the bytes to a frame
 * update or sends them separately.
 */
#include "hosts/terminal/status_row.h"

#include <algorithm>
#include <cstdio>

namespace relief {

std::size_t encode_status_row(std::string_view text, int row, int columns,
                              std::span<char, kStatusRowCapacity> out) {
    const int head = std::snprintf(out.data(), out.size(), "\x1b[%d;1H\x1b[0m", row + 1);
    std::size_t at = static_cast<std::size_t>(std::max(head, 0));
    constexpr char kClearToEnd[] = "\x1b[K";
    // The closing sequence's three bytes are reserved before any text is copied, so the loop below
    // needs no bounds check.
    const std::size_t room = out.size() - at - (sizeof kClearToEnd - 1);
    const std::size_t shown =
        std::min({text.size(), static_cast<std::size_t>(std::max(columns, 0)), room});
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[at++] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    for (const char c : std::string_view(kClearToEnd))
        out[at++] = c;
    return at;
}

}  // namespace relief

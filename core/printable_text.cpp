/*
 * Copies text byte by byte, escaping what could disturb a one-line message. Both public functions
 * share one loop and differ in whether single quotes are escaped and added around the result.
 */
#include "core/printable_text.h"

namespace relief {

namespace {

std::string escaped(std::string_view text, std::size_t max_chars, bool quoting) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::string piece;
        if (byte < 0x20 || byte == 0x7F) {
            piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        } else if (byte == '\\' || (quoting && byte == '\'')) {
            piece = {'\\', static_cast<char>(byte)};
        } else {
            piece = static_cast<char>(byte);
        }
        // A piece is added whole or not at all, so no escape is split; the dots come on top of
        // max_chars. With a limit of 4, "ab" and a newline give "ab...".
        if (out.size() + piece.size() > max_chars) {
            out += "...";
            break;
        }
        out += piece;
    }
    return out;
}

}  // namespace

std::string printable_text(std::string_view text, std::size_t max_chars) {
    return escaped(text, max_chars, false);
}

std::string quoted_text(std::string_view text, std::size_t max_chars) {
    return '\'' + escaped(text, max_chars, true) + '\'';
}

}  // namespace relief

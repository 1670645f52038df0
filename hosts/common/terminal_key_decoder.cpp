/*
 * Turns each typed byte into one key code, in arrival order, through a single shared mapping.
 */
#include "hosts/common/terminal_key_decoder.h"

namespace relief {

namespace {

// Enter may arrive as 10 and Backspace as 127; they become 13 and 8.
uint8_t plain_key(uint8_t byte) {
    if (byte == '\n') return 13;
    if (byte == 127) return 8;
    return byte;
}

}  // namespace

void TerminalKeyDecoder::feed(const uint8_t* bytes, std::size_t count,
                              std::deque<uint8_t>& keys) {
    for (std::size_t i = 0; i < count; ++i) keys.push_back(plain_key(bytes[i]));
}

void TerminalKeyDecoder::flush_pending(std::deque<uint8_t>& keys) {
    for (std::size_t i = 0; i < pending_; ++i) keys.push_back(plain_key(buffer_[i]));
    pending_ = 0;
}

}  // namespace relief

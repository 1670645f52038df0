#pragma once
// Bytes typed at a terminal turned into the PC's key codes.

#include <cstddef>
#include <cstdint>
#include <deque>

namespace relief {

class TerminalKeyDecoder {
public:
    // Decodes the bytes that arrived; complete key codes are appended to keys in order.
    void feed(const uint8_t* bytes, std::size_t count, std::deque<uint8_t>& keys);
    // True while the start of a sequence waits for more bytes (a lone Esc, say).
    bool has_pending() const { return pending_ != 0; }
    // No more bytes came: what is pending counts as typed on its own (a lone Esc is 27).
    void flush_pending(std::deque<uint8_t>& keys);

private:
    std::size_t pending_ = 0;
    uint8_t buffer_[16] = {};
};

}  // namespace relief

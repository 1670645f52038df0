#pragma once
// Bytes typed at a terminal turned into the PC's key codes.
//
// Ordinary bytes are ASCII, with Enter (CR or LF) as 13 and Backspace (DEL or BS) as 8. The
// escape sequences terminals send for cursor, editing and function keys, in their ESC [ and
// ESC O forms and with or without modifier parameters, become 0 and the key's scan code;
// modifiers are dropped, since the programs read only the plain key. Sequences of keys the PC
// had no code for are swallowed whole, and so are those too long or with a number too large to
// be any key. A control byte (Enter, Esc, ...) always ends a sequence. A sequence may arrive split
// over several reads; an Esc with nothing after it stays pending until the caller decides no more
// is coming.

#include <cstddef>
#include <cstdint>
#include <deque>

namespace relief {

class TerminalKeyDecoder {
  public:
    // Decodes the bytes that arrived; complete key codes are appended to keys in order.
    void feed(const uint8_t* bytes, std::size_t count, std::deque<uint8_t>& keys);
    // True while the start of a sequence waits for more bytes (a lone Esc, say), or an
    // over-long one waits for its end.
    bool has_pending() const { return pending_ != 0 || discarding_; }
    // No more bytes came: what is pending counts as typed on its own (a lone Esc is 27, an Esc
    // and '[' are 27 and '['); an over-long sequence is given up. The next byte starts afresh.
    void flush_pending(std::deque<uint8_t>& keys);

  private:
    void feed_byte(uint8_t byte, std::deque<uint8_t>& keys);
    // Called when pending_ holds a complete sequence; emits its key, if it has one.
    void finish_sequence(std::deque<uint8_t>& keys);

    // The longest sequence kept; anything longer is no key of ours and is dropped.
    static constexpr std::size_t kMaxSequence = 16;
    std::size_t pending_ = 0;
    uint8_t buffer_[kMaxSequence] = {};
    // Inside an over-long sequence, until its final byte, a control byte or a flush.
    bool discarding_ = false;
};

}  // namespace relief

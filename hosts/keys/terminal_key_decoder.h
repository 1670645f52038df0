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
//
// Mouse reports never become keys: SGR reports (ESC [ < b ; x ; y M or m, in cells or, under
// SGR-Pixels, in pixels, with numbers of any length) and the older X10 ones (ESC [ M and three
// bytes) are taken whole and leave only the pointer's place, in mouse(); one cut short is
// dropped without a key. A terminal left in a mouse mode by something else cannot end a run.
//
// Nor can the strings a terminal sends back (DCS ESC P, APC ESC _ and OSC ESC ] up to ST or
// BEL: an answer to a query that came too late, a kitty graphics reply): they give no key. One
// that a control byte or a time-out cuts short was typed after all (Alt+P), and is as Alt and
// a key are.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace relief {

// Where the last mouse report put the pointer, as the terminal counts: from 1, in cells, or in
// pixels under SGR-Pixels (mode 1016).
struct MouseReport {
    int x = 0;
    int y = 0;
    bool operator==(const MouseReport&) const = default;
};

class TerminalKeyDecoder {
  public:
    // Decodes the bytes that arrived; complete key codes are appended to keys in order.
    void feed(const uint8_t* bytes, std::size_t count, std::deque<uint8_t>& keys);
    // True while the start of a sequence waits for more bytes (a lone Esc, say), or an
    // over-long one waits for its end.
    bool has_pending() const { return pending_ != 0 || discarding_ || mouse_ != Mouse::None; }
    // No more bytes came: what is pending counts as typed on its own (a lone Esc is 27, an Esc
    // and '[' are 27 and '['); an over-long sequence is given up. The next byte starts afresh.
    void flush_pending(std::deque<uint8_t>& keys);
    // The pointer's place by the last whole mouse report; none before the first.
    std::optional<MouseReport> mouse() const { return last_mouse_; }

  private:
    // Inside a mouse report: its numbers (SGR) or its three bytes (X10).
    enum class Mouse : uint8_t { None, Sgr, X10 };
    // Feeds a byte of a mouse report; false when the byte cannot be part of one and the
    // report is given up.
    bool feed_mouse_byte(uint8_t byte);
    void feed_byte(uint8_t byte, std::deque<uint8_t>& keys);
    // Called when pending_ holds a complete sequence; emits its key, if it has one.
    void finish_sequence(std::deque<uint8_t>& keys);

    // The longest sequence kept; anything longer is no key of ours and is dropped.
    static constexpr std::size_t kMaxSequence = 16;
    std::size_t pending_ = 0;
    uint8_t buffer_[kMaxSequence] = {};
    // Feeds a byte of a string (pending_ holds its start).
    void feed_string_byte(uint8_t byte, std::deque<uint8_t>& keys);

    // Inside an over-long sequence, until its final byte, a control byte or a flush.
    bool discarding_ = false;
    // Inside a string, its first bytes in buffer_; and whether an Esc, which may start its ST,
    // came last.
    bool string_ = false;
    bool string_escape_ = false;
    Mouse mouse_ = Mouse::None;
    int mouse_field_ = 0;  // the SGR number being read (button, x, y), or the X10 byte
    int mouse_numbers_[3] = {};
    std::optional<MouseReport> last_mouse_;
};

}  // namespace relief

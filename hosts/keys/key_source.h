#pragma once
// Where a host's key codes come from, in the PC's terms: an extended key is a 0 followed by its
// scan code, and while the scan code is pending a key counts as waiting.

#include <cstdint>
#include <optional>

#include "hosts/keys/terminal_key_decoder.h"

namespace relief {

inline constexpr uint8_t kEnterKey = 13;

class KeySource {
  public:
    virtual ~KeySource() = default;
    // True when a key code can be read at once; consumes nothing.
    virtual bool waiting() = 0;
    // The next key code, waiting for one when needed.
    virtual uint8_t read() = 0;
    // Like waiting(), but only for a key really pressed: a source that has run dry reports a key
    // to let a run finish, which a host with keys of its own (a window) must not mistake for one.
    virtual bool typed_key_waiting() { return waiting(); }
    // Where a terminal's last mouse report, read along with the keys, put the pointer; none
    // for a source that has no mouse.
    virtual std::optional<MouseReport> mouse() const { return std::nullopt; }
};

}  // namespace relief

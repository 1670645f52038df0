#pragma once
// Scripted keys for unattended runs (RELIEF_KEYS): a comma-separated list of entries N, Nx or
// N:c.
//
// An entry's key becomes waiting once waiting() has been asked N times since the previous
// entry's key was fully read (since the start, for the first); as the programs ask once per
// frame, N counts frames, and 0 is a key pressed during start-up. N gives Enter (13); Nx gives
// an extended key, 0 and then the scan code 48h; N:c types the character c, any printable one
// but the comma (the explorer's keys: 10:v). A read before the key is due delivers it at once.
// When the list is used up, a key is always waiting and reads give 13, so a run finishes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/keys/key_source.h"
#include "hosts/keys/pc_keys.h"

namespace relief {

inline constexpr uint8_t kScriptedScanCode = pc_key::kUp;

struct ScriptedKey {
    uint32_t polls = 0;
    bool extended = false;
    uint8_t code = kEnterKey;  // the character, or the scan code after the 0 of an extended key
};

// The entries of a RELIEF_KEYS value, or nullopt (with the reason in error) when malformed.
std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view text, std::string& error);

class KeyScript final : public KeySource {
  public:
    explicit KeyScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
    bool waiting() override;
    uint8_t read() override;

  private:
    std::vector<ScriptedKey> keys_;
    std::size_t next_ = 0;       // the entry whose key comes next
    uint32_t polls_ = 0;         // waiting() calls since the previous key was fully read
    bool scan_pending_ = false;  // an extended key's 0 was read; its scan code is next
};

}  // namespace relief

/*
 * Parses a key list into entries, then plays them back as a key source. Polls advance a counter
 * towards the current entry's count; reading the key in full moves to the next entry and restarts
 * the counter.
 */
#include "hosts/keys/key_script.h"

#include <charconv>

#include "core/printable_text.h"

namespace relief {

std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view text,
                                                         std::string& error) {
    std::vector<ScriptedKey> keys;
    std::size_t position = 0;
    while (true) {
        const std::size_t comma = text.find(',', position);
        const std::string_view entry = text.substr(
            position, comma == std::string_view::npos ? std::string_view::npos : comma - position);
        ScriptedKey key;
        std::string_view digits = entry;
        // Tested before the x suffix, so "5:x" types an x after 5 polls, while "120x" is an
        // extended key after 120.
        if (digits.size() >= 2 && digits[digits.size() - 2] == ':' && digits.back() >= ' ' &&
            digits.back() <= '~') {
            key.code = static_cast<uint8_t>(digits.back());
            digits.remove_suffix(2);
        } else if (!digits.empty() && digits.back() == 'x') {
            key.extended = true;
            key.code = kScriptedScanCode;
            digits.remove_suffix(1);
        }
        const auto [end, result] =
            std::from_chars(digits.data(), digits.data() + digits.size(), key.polls);
        // Refuses empty entries, so a trailing comma is an error, as are counts too large for 32
        // bits.
        if (digits.empty() || result != std::errc{} || end != digits.data() + digits.size()) {
            error = "RELIEF_KEYS: " + quoted_text(entry) +
                    " is not a frame count N, Nx or N:c (in a list such as 0,120x,500,9:v)";
            return std::nullopt;
        }
        keys.push_back(key);
        if (comma == std::string_view::npos)
            break;
        position = comma + 1;
    }
    return keys;
}

bool KeyScript::waiting() {
    if (scan_pending_ || next_ >= keys_.size())
        return true;
    // With a count of 2, two polls answer false and the third true. The counter then stands still
    // until the key is read.
    const bool due = polls_ >= keys_[next_].polls;
    if (!due)
        ++polls_;
    return due;
}

uint8_t KeyScript::read() {
    if (scan_pending_) {
        scan_pending_ = false;
        const uint8_t scan = keys_[next_].code;
        ++next_;
        polls_ = 0;
        return scan;
    }
    if (next_ >= keys_.size())
        return kEnterKey;
    if (keys_[next_].extended) {
        // The entry stays current until its scan code is read too, and waiting answers true in
        // between.
        scan_pending_ = true;
        return 0;
    }
    const uint8_t code = keys_[next_].code;
    ++next_;
    polls_ = 0;
    return code;
}

}  // namespace relief

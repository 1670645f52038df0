#include "hosts/web/page_logic.h"

#include <string_view>

namespace relief {

bool ScriptHold::holds_at(bool waiting) {
    if (held_ || !waiting || entries_ == 0 || entries_read_ + 1 != entries_)
        return false;
    held_ = true;
    return true;
}

void ScriptHold::read(uint8_t code) {
    // A script's key reads as one nonzero code, or as 0 and then its scan code: a nonzero code
    // ends a key.
    if (code != 0)
        ++entries_read_;
}

void screen_to_rgba(const Screen& screen, const std::array<Rgb, 256>& colours, RgbaScreen& rgba) {
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const Rgb& colour = colours[screen[i]];
        rgba[4 * i] = colour.r;
        rgba[4 * i + 1] = colour.g;
        rgba[4 * i + 2] = colour.b;
        rgba[4 * i + 3] = 255;
    }
}

std::optional<bool> read_hold_setting(const EnvironmentLookup& environment, std::string& error) {
    const char* value = environment("RELIEF_HOLD");
    if (value == nullptr)
        return false;
    const std::string_view text = value;
    if (text.empty() || text == "0")
        return false;
    if (text == "1")
        return true;
    error = "RELIEF_HOLD: '" + std::string(text) + "' is not 0 or 1";
    return std::nullopt;
}

}  // namespace relief

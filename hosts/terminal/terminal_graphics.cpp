/*
 * Chooses between kitty images and half blocks in two stages: whether to ask the terminal at all,
 * then what its answer means. Both stages share one test, so they cannot disagree about tmux.
 */
#include "hosts/terminal/terminal_graphics.h"

#include <string_view>

#include "core/printable_text.h"

namespace relief {

std::optional<GraphicsSetting> parse_graphics_setting(const char* value, std::string& error) {
    const std::string_view text = value == nullptr ? "" : value;
    if (text.empty() || text == "auto")
        return GraphicsSetting::Auto;
    if (text == "kitty")
        return GraphicsSetting::Kitty;
    if (text == "blocks")
        return GraphicsSetting::Blocks;
    // The message quotes the rejected value; the caller's error string is untouched on success.
    error = "RELIEF_TERMINAL_GRAPHICS: " + quoted_text(text) + " is not one of auto, kitty, blocks";
    return std::nullopt;
}

bool probe_for_graphics(GraphicsSetting setting, const char* tmux) {
    // An empty TMUX is no tmux: tmux always sets it to its socket, pid and session.
    const bool inside_tmux = tmux != nullptr && *tmux != '\0';
    return setting == GraphicsSetting::Auto && !inside_tmux;
}

TerminalGraphics choose_terminal_graphics(GraphicsSetting setting, const char* tmux,
                                          bool answered_kitty) {
    if (setting == GraphicsSetting::Kitty)
        return TerminalGraphics::Kitty;
    // An answer counts only if the question was due, so under Auto inside tmux even a true
    // answered_kitty yields blocks.
    if (probe_for_graphics(setting, tmux) && answered_kitty)
        return TerminalGraphics::Kitty;
    return TerminalGraphics::Blocks;
}

}  // namespace relief

#pragma once
// How the terminal host draws the picture: with half blocks, which every terminal that takes
// colours shows, or as the real 320 x 200 pixels through the kitty graphics protocol where the
// terminal speaks it. RELIEF_TERMINAL_GRAPHICS chooses, or leaves it to the start-up query.
//
// tmux keeps graphics commands from the terminal outside it unless passthrough is set up, and
// answers no graphics query itself, so inside tmux the terminal is not asked and blocks are
// drawn unless the user asks for kitty by name.

#include <cstdint>
#include <optional>
#include <string>

namespace relief {

// RELIEF_TERMINAL_GRAPHICS.
enum class GraphicsSetting : uint8_t { Auto, Kitty, Blocks };

enum class TerminalGraphics : uint8_t { Blocks, Kitty };

// "auto", "kitty", "blocks", or unset or empty (Auto); nullopt with the reason otherwise.
std::optional<GraphicsSetting> parse_graphics_setting(const char* value, std::string& error);

// Whether the start-up queries ask about graphics: only for Auto, and never inside tmux (tmux,
// the value of TMUX, nullptr when unset).
bool probe_for_graphics(GraphicsSetting setting, const char* tmux);

// What to draw with: the setting's choice when it names one; for Auto, kitty when the terminal
// was asked and answered the graphics query with OK.
TerminalGraphics choose_terminal_graphics(GraphicsSetting setting, const char* tmux,
                                          bool answered_kitty);

}  // namespace relief

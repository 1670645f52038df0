/*
 * Switches the mode and passes finished graphics frames to the capture with the current palette.
 * Setting the mode already on still blanks the screen, but returns None.
 */
#include "hosts/screen/screen_state.h"

namespace relief {

ModeChange ScreenState::set_mode(VideoMode mode) {
    screen_.fill(0);
    const bool was_graphics = graphics_;
    graphics_ = mode == VideoMode::Graphics;
    if (graphics_ && !was_graphics)
        return ModeChange::EnteredGraphics;
    if (!graphics_ && was_graphics)
        return ModeChange::LeftGraphics;
    return ModeChange::None;
}

bool ScreenState::frame_finished() {
    if (!graphics_)
        return false;
    capture_.capture(screen_.data(), palette_);
    return true;
}

}  // namespace relief

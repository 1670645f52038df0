#pragma once
// When the desktop goes away under a running window (the X server ends, the connection breaks,
// or another client destroys the window), Xlib's own handlers would end the process at once with
// status 1, no word and the terminal left raw. These handlers end it the same way, but with the
// terminal given back and one line saying what happened.

#include <SDL.h>

#include <functional>

namespace relief {

// Watches the window's connection when SDL runs on X11; does nothing on other drivers.
// console_at_line_start says whether the message needs a fresh line first.
void watch_for_display_loss(SDL_Window* window, std::function<bool()> console_at_line_start);
void stop_watching_for_display_loss();

}  // namespace relief

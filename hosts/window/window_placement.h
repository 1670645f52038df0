#pragma once
// Where a new window goes is the window manager's to say: SDL asks X11 for the position it
// was created at, so every window would open in the same place, a second run exactly on top of
// the first.

#include <SDL.h>

namespace relief {

// Takes back the position SDL asked for; call it before the window is first shown. Does
// nothing where the window system places windows itself (Wayland) or SDL is not on X11.
void leave_placement_to_window_manager(SDL_Window* window);

}  // namespace relief

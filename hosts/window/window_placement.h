#pragma once
// Where a window goes is the window manager's to say. SDL asks X11 for the position a window was
// created at, so every window would open in the same place, a second run exactly on top of the
// first; and SDL's fullscreen is a request to the window manager, which without one does
// nothing.

#include <SDL.h>

namespace relief {

// Takes back the position SDL asked for; call it before the window is first shown. Does
// nothing where the window system places windows itself (Wayland) or SDL is not on X11.
void leave_placement_to_window_manager(SDL_Window* window);

// Whether a window manager looks after the window: always away from X11 (a Wayland compositor
// is one), and on X11 when one says so on the root window (_NET_SUPPORTING_WM_CHECK).
bool window_manager_present(SDL_Window* window);

}  // namespace relief

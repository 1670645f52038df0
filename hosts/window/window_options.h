#pragma once
// The window host's own settings, read from the environment and checked before anything runs:
// RELIEF_ASPECT (how the 320 x 200 picture is shaped) and RELIEF_SCALING (how it is enlarged).

#include <optional>
#include <string>

#include "hosts/contract/host_options.h"

namespace relief {

enum class Aspect {
    FourByThree,  // as a VGA monitor showed the mode: each pixel 1.2 times as tall as wide
    Square,       // square pixels, a 16:10 picture
};

enum class Scaling {
    Sharp,    // nearest-neighbour to an integer multiple, then one smooth step to the window
    Nearest,  // nearest-neighbour straight to the window size: sharp, but uneven pixels
    Linear,   // bilinear straight to the window size: even, but blurred
};

struct WindowOptions {
    Aspect aspect = Aspect::FourByThree;  // RELIEF_ASPECT=4:3|square
    Scaling scaling = Scaling::Sharp;     // RELIEF_SCALING=sharp|nearest|linear
    bool fullscreen = false;              // RELIEF_FULLSCREEN=1|0
};

// True when the environment names a desktop to open a window on: DISPLAY, WAYLAND_DISPLAY, or
// an explicit SDL_VIDEODRIVER.
bool environment_names_a_desktop(const EnvironmentLookup& environment);

// nullopt with a reason in error when a value is not one of the accepted words; unset or empty
// values keep the defaults.
std::optional<WindowOptions> read_window_options(const EnvironmentLookup& get, std::string& error);

}  // namespace relief

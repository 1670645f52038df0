#pragma once
// What to tell someone whose window could not be opened: the display the environment names, by
// name, since "no display" alone leaves them to guess which one was tried.

#include <string>

#include "hosts/contract/host_options.h"

namespace relief {

// One line for a run whose display did not answer: "DISPLAY is not set", "cannot open display
// ':79'", "cannot reach the Wayland socket '/run/user/1000/wayland-0'", or both of the last two
// joined when both are named. From DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
std::string unreachable_display_reason(const EnvironmentLookup& environment);

}  // namespace relief

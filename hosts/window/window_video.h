#pragma once
// Whether a window can be had at all: SDL's video started once per process, before the window
// host is made, so that a missing display is found before a program prints anything.

#include <string>

#include "hosts/contract/host_options.h"

namespace relief {

// Starts SDL's video; false with the reason in error, which names the display that did not
// answer (unreachable_display.h). With desktop_only, a run whose
// environment names no desktop (DISPLAY, WAYLAND_DISPLAY, or an explicit SDL_VIDEODRIVER) is
// refused at once, so that choosing the best host never takes over a bare console.
bool start_window_video(bool desktop_only, const EnvironmentLookup& environment,
                        std::string& error);

// Stops what start_window_video started; harmless when nothing was started.
void stop_window_video();

}  // namespace relief

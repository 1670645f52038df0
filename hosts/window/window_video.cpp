#include "hosts/window/window_video.h"

#include <SDL.h>

namespace relief {

bool start_window_video(bool desktop_only, const EnvironmentLookup& environment,
                        std::string& error) {
    const auto named = [&environment](const char* name) {
        const char* value = environment(name);
        return value != nullptr && *value != '\0';
    };
    if (desktop_only && !named("DISPLAY") && !named("WAYLAND_DISPLAY") &&
        !named("SDL_VIDEODRIVER")) {
        error = "no desktop: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // The hosts handle SIGINT and SIGTERM themselves, restoring the terminal; SDL's handlers
    // would turn them into a quit event instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The retrace is the host's own clock; the monitor's vsync must never hold a frame back.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot reach a display: ") + SDL_GetError();
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        error = "cannot reach a display: the video system reports none";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void stop_window_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace relief

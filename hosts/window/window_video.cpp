#include "hosts/window/window_video.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "hosts/window/unreachable_display.h"
#include "hosts/window/window_options.h"

namespace relief {

bool start_window_video(bool desktop_only, const EnvironmentLookup& environment,
                        std::string& error) {
    const auto named = [&environment](const char* name) {
        const char* value = environment(name);
        return value != nullptr && *value != '\0';
    };
    if (desktop_only && !environment_names_a_desktop(environment)) {
        error = unreachable_display_reason(environment);
        return false;
    }
    // Every program's window is the one application's to the desktop: its X11 class and its
    // Wayland app id are "relief" (a class set by hand is kept), so its icon, its placement
    // rules and its grouping are one for all three.
    ::setenv("SDL_VIDEO_X11_WMCLASS", "relief", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "relief", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "relief");
    // The hosts handle SIGINT and SIGTERM themselves, restoring the terminal; SDL's handlers
    // would turn them into a quit event instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The retrace is the host's own clock; the monitor's vsync must never hold a frame back.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window is drawn by the processor into its own pixels (the picture is scaled there
    // already); SDL's shortcut through an OpenGL texture would only add a copy and, without a
    // GPU, a software rasteriser's threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL's drivers complain on standard error while they probe (Wayland's missing
    // XDG_RUNTIME_DIR, say); what matters reaches the user as the reason below.
    const int saved_stderr = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (saved_stderr >= 0) {
        ::dup2(saved_stderr, STDERR_FILENO);
        ::close(saved_stderr);
    }
    if (null >= 0)
        ::close(null);
    if (started != 0) {
        // SDL's own words say which driver failed, not which display it was looking for.
        error = unreachable_display_reason(environment);
        if (named("SDL_VIDEODRIVER"))
            error += std::string(" (SDL_VIDEODRIVER=") + environment("SDL_VIDEODRIVER") + ": " +
                     SDL_GetError() + ")";
        return false;
    }
    // SDL falls back to drivers that show nothing when no display answers; a run there would
    // go on unseen. Only an explicit SDL_VIDEODRIVER may ask for one (tests do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                 std::strcmp(driver, "dummy") == 0);
    if (invisible && !named("SDL_VIDEODRIVER")) {
        error = unreachable_display_reason(environment);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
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

/*
 * Turns environment variables into the window's settings and tells whether a desktop can be
 * expected. Settings are read in a fixed order and the first bad value ends the reading, so error
 * names one variable at a time. The loader's entry calls the same parser just to check the values
 * and drops the result.
 */
#include "hosts/window/window_options.h"

#include <string_view>

#include "core/printable_text.h"

namespace relief {

bool environment_names_a_desktop(const EnvironmentLookup& environment) {
    // One non-empty name is enough; a variable set to the empty string counts as unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = environment(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

std::optional<WindowOptions> read_window_options(const EnvironmentLookup& get, std::string& error) {
    WindowOptions options;
    if (const char* aspect = get("RELIEF_ASPECT"); aspect != nullptr && *aspect != '\0') {
        const std::string_view value = aspect;
        if (value == "4:3")
            options.aspect = Aspect::FourByThree;
        else if (value == "square")
            options.aspect = Aspect::Square;
        else {
            error = "RELIEF_ASPECT: " + quoted_text(value) + " is not one of 4:3, square";
            // Options already filled in are dropped with the failure, so a caller never gets
            // half-read settings.
            return std::nullopt;
        }
    }
    if (const char* scaling = get("RELIEF_SCALING"); scaling != nullptr && *scaling != '\0') {
        const std::string_view value = scaling;
        if (value == "sharp")
            options.scaling = Scaling::Sharp;
        else if (value == "nearest")
            options.scaling = Scaling::Nearest;
        else if (value == "linear")
            options.scaling = Scaling::Linear;
        else {
            error =
                "RELIEF_SCALING: " + quoted_text(value) + " is not one of sharp, nearest, linear";
            return std::nullopt;
        }
    }
    if (const char* fullscreen = get("RELIEF_FULLSCREEN");
        fullscreen != nullptr && *fullscreen != '\0') {
        const std::string_view value = fullscreen;
        // The match is exact: "true" or "01" is refused, not taken as on.
        if (value == "1")
            options.fullscreen = true;
        else if (value == "0")
            options.fullscreen = false;
        else {
            error = "RELIEF_FULLSCREEN: " + quoted_text(value) + " is not one of 1, 0";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace relief

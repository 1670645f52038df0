/*
 * Builds one line of text from environment variables alone; nothing here tries to open a display.
 * Names are read through value_of, and the X11 part comes before the Wayland part.
 */
#include "hosts/window/unreachable_display.h"

namespace relief {

namespace {

// An empty variable counts as unset, so a pointer returned here has at least one character and
// callers may look at its first one.
const char* value_of(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Where a Wayland client looks for the compositor: the name itself when it is a path, else the
// name in XDG_RUNTIME_DIR.
std::string wayland_reason(const EnvironmentLookup& environment, const char* name) {
    if (*name == '/')
        return std::string("cannot reach the Wayland socket '") + name + "'";
    const char* runtime = value_of(environment, "XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
        return std::string("cannot reach the Wayland socket '") + name +
               "': XDG_RUNTIME_DIR is not set";
    }
    std::string path = runtime;
    // runtime is not empty, so back() is valid; '/run/user/1000' and '/run/user/1000/' both lead
    // to '/run/user/1000/wayland-0'.
    if (path.back() != '/')
        path += '/';
    return "cannot reach the Wayland socket '" + path + name + "'";
}

}  // namespace

std::string unreachable_display_reason(const EnvironmentLookup& environment) {
    const char* x11 = value_of(environment, "DISPLAY");
    const char* wayland = value_of(environment, "WAYLAND_DISPLAY");
    if (x11 == nullptr && wayland == nullptr)
        return "DISPLAY is not set, nor WAYLAND_DISPLAY";
    std::string reason;
    if (x11 != nullptr)
        reason = std::string("cannot open display '") + x11 + "'";
    if (wayland != nullptr)
        reason += (reason.empty() ? "" : "; ") + wayland_reason(environment, wayland);
    return reason;
}

}  // namespace relief

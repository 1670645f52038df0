#include "hosts/window/window_loader.h"

#include "hosts/process/character_locale.h"
#include "hosts/window/window_options.h"
#include "support/relief_module.h"

namespace relief {

namespace {

using EntryFunction = const HostEntry* (*)();

// The window host's own entry, loaded once; nullptr with the reason when it cannot be.
const HostEntry* window_host(std::string& reason) {
    static const HostEntry* loaded = nullptr;
    if (loaded != nullptr)
        return loaded;
    // Before the desktop's libraries start: they read the title in the character type.
    use_utf8_character_type();
    const auto entry = reinterpret_cast<EntryFunction>(relief_module_entry(
        "relief-window.so", "relief_window_host_entry", "the window host", reason));
    if (entry == nullptr)
        return nullptr;
    loaded = entry();
    return loaded;
}

}  // namespace

const HostEntry kWindowLoaderEntry{
    "window",
    [](const HostSetup& setup, bool named, std::string& reason) {
        // Picking the best host, a run without a desktop never loads the module at all.
        if (!named && !environment_names_a_desktop(setup.environment)) {
            reason = "no desktop: neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        const HostEntry* host = window_host(reason);
        return host != nullptr && host->can_run(setup, named, reason);
    },
    [](const HostSetup& setup, FrameCapture capture) {
        std::string unused;
        return window_host(unused)->make(setup, std::move(capture));
    },
    [](const EnvironmentLookup& environment, std::string& error) {
        return read_window_options(environment, error).has_value();
    },
};

}  // namespace relief

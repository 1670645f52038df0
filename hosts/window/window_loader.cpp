#include "hosts/window/window_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "hosts/process/character_locale.h"
#include "hosts/window/window_options.h"

namespace relief {

namespace {

using EntryFunction = const HostEntry* (*)();

// The module's place relative to the program: lib/relief/ beside the programs' bin/ (or, in the
// build tree, beside each program's folder).
std::filesystem::path module_path() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path().parent_path() / "lib" / "relief" / "relief-window.so";
}

// The window host's own entry, loaded once; nullptr with the reason when it cannot be.
const HostEntry* window_host(std::string& reason) {
    static const HostEntry* loaded = nullptr;
    if (loaded != nullptr)
        return loaded;
    // Before the desktop's libraries start: they read the title in the character type.
    use_utf8_character_type();
    const std::filesystem::path path = module_path();
    // Never unloaded: its code runs until the process ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        reason = std::string("cannot load the window host: ") + (why != nullptr ? why : "");
        return nullptr;
    }
    const auto entry = reinterpret_cast<EntryFunction>(::dlsym(module, "relief_window_host_entry"));
    if (entry == nullptr) {
        reason = "cannot load the window host: " + path.string() + " is not the window host";
        return nullptr;
    }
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

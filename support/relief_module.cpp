/*
 * Finds a module relative to the running binary, loads it and looks up its entry:
 * /opt/x/bin/relief leads to /opt/x/lib/relief/FILE.
 */
#include "support/relief_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace relief {

void* relief_module_entry(const char* file, const char* entry, const char* what,
                          std::string& error) {
    std::error_code failure;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", failure);
    const std::filesystem::path path = binary.parent_path().parent_path() / "lib" / "relief" / file;
    // Never unloaded: its code runs until the process ends. Loaded again, the same module.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears its message when read, so it is called once and the pointer kept; null
        // must not reach std::string.
        const char* why = ::dlerror();
        error = std::string("cannot load ") + what + ": " + (why != nullptr ? why : "");
        return nullptr;
    }
    void* function = ::dlsym(module, entry);
    if (function == nullptr)
        error = std::string("cannot load ") + what + ": " + path.string() + " is not " + what;
    return function;
}

}  // namespace relief

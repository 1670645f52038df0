#pragma once
// relief's own modules: the parts that need large libraries (the window's SDL, the picture
// import's libvips, the recording's FFmpeg), kept out of the binaries so that a run that needs
// none of them never loads them. A module lives in lib/relief beside the binaries' folder: bin/
// of an install, each binary's own folder in the build tree. It is loaded on first use and
// never unloaded, and hands over what it offers through one function it exports.

#include <string>

namespace relief {

// The entry function entry of the module file (e.g. "relief-window.so"), loaded now if it is
// not yet; nullptr with "cannot load WHAT: " and the reason in error when the module is missing,
// cannot be loaded or is not the one named.
void* relief_module_entry(const char* file, const char* entry, const char* what,
                          std::string& error);

// The table of functions a module's entry returns (const Table* entry()), loaded once; nullptr
// with the reason, as relief_module_entry gives it, until it could be.
template <typename Table>
const Table* relief_module_table(const char* file, const char* entry, const char* what,
                                 std::string& error) {
    static const Table* loaded = nullptr;
    if (loaded == nullptr) {
        const auto function =
            reinterpret_cast<const Table* (*)()>(relief_module_entry(file, entry, what, error));
        if (function != nullptr)
            loaded = function();
    }
    return loaded;
}

}  // namespace relief

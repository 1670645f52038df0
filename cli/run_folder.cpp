/*
 * Creates a uniquely named temporary folder with one relief file in it and ties its removal to an
 * object's lifetime.
 */
#include "cli/run_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "support/replace_file.h"

namespace relief::cli {

std::optional<RunFolder> RunFolder::make(std::span<const uint8_t> relief, std::string& error) {
    std::error_code no_temp;
    std::filesystem::path temp = std::filesystem::temp_directory_path(no_temp);
    if (no_temp)
        temp = "/tmp";
    std::string pattern = (temp / "relief-run-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern, which then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a private folder in " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Owned from here on, so a failed write below removes the folder too.
    RunFolder folder{std::filesystem::path(pattern)};
    if (!replace_file(folder.path() / "bumpmap.dat", relief, error))
        return std::nullopt;
    return folder;
}

RunFolder::~RunFolder() {
    // A moved-from object has an empty path and removes nothing.
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace relief::cli

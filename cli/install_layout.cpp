/*
 * Finds files by their place relative to the running executable. Both public functions build a
 * list of candidate paths from own_folder, and first_existing returns the first that qualifies or
 * words the places it tried, which the caller then prefixes with what was sought.
 */
#include "cli/install_layout.h"

#include <unistd.h>

#include <system_error>
#include <vector>

namespace relief::cli {

namespace {

// Empty when the link cannot be read.
std::filesystem::path own_folder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

std::optional<std::filesystem::path> first_existing(
    const std::vector<std::filesystem::path>& candidates, bool executable, std::string& error) {
    for (const auto& candidate : candidates) {
        std::error_code ec;
        // The error_code overload makes a path that cannot be examined count as not found instead
        // of throwing.
        if (std::filesystem::is_regular_file(candidate, ec) &&
            (!executable || ::access(candidate.c_str(), X_OK) == 0))
            return candidate.lexically_normal();
    }
    error = "not found at ";
    for (std::size_t i = 0; i < candidates.size(); ++i)
        error += (i == 0 ? "" : " or ") + candidates[i].lexically_normal().string();
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> find_program_binary(std::string_view program,
                                                         std::string& error) {
    const std::filesystem::path here = own_folder();
    const std::string binary = "relief-" + std::string(program);
    const std::string folder = "relief_" + std::string(program);
    std::string where;
    // With the command in /usr/bin, "one" is sought at /usr/bin/relief-one and then at
    // /usr/bin/../relief_one/relief-one, reported as /usr/relief_one/relief-one.
    auto found = first_existing({here / binary, here / ".." / folder / binary}, true, where);
    if (!found)
        error = binary + " " + where;
    return found;
}

std::optional<std::filesystem::path> find_default_relief(std::string& error) {
    const std::filesystem::path here = own_folder();
    std::string where;
    auto found = first_existing(
        {here / ".." / "share" / "relief" / "bumpmap.dat", here / ".." / "relief" / "bumpmap.dat"},
        false, where);
    if (!found)
        error = "the default relief is " + where;
    return found;
}

}  // namespace relief::cli

#include "cli/relief_source.h"

#include "cli/import/file_kind.h"
#include "cli/import/input_file.h"
#include "cli/import/picture_header.h"
#include "cli/import_command.h"
#include "cli/install_layout.h"

namespace relief::cli {

std::optional<std::vector<uint8_t>> relief_bytes(const std::filesystem::path& named,
                                                 const ImportOptions& options,
                                                 std::string_view subcommand, std::string& error) {
    std::filesystem::path path = named;
    if (path.empty()) {
        const auto found = find_default_relief(error);
        if (!found)
            return std::nullopt;
        path = *found;
    }
    std::optional<std::vector<uint8_t>> bytes = read_input_file(path, error);
    if (!bytes)
        return std::nullopt;
    // Only a picture's magic bytes make a picture: a relief's heights can start like a header
    // of a format that has none (TGA), and must not be imported as one.
    if (picture_format(*bytes)) {
        const auto relief = import_picture_file_bytes(path, *bytes, options, subcommand, error);
        if (!relief)
            return std::nullopt;
        return std::vector<uint8_t>(relief->begin(), relief->end());
    }
    if (bytes->size() != kSurfaceBytes) {
        // An empty file, or one of a known kind, is said as relief import says it.
        if (bytes->empty())
            error = input_name(path) + ": the file is empty";
        else if (known_file_kind(*bytes))
            error = input_name(path) + ": " + unread_file_reason(*bytes);
        else
            error = input_name(path) + ": neither a picture relief reads nor a relief of 64000 " +
                    "bytes (" + std::to_string(bytes->size()) + " bytes)";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace relief::cli

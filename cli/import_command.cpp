#include "cli/import_command.h"

#include <cstdio>

#include "cli/import/import_picture.h"
#include "cli/import/input_file.h"
#include "cli/import/preview.h"
#include "core/printable_text.h"
#include "support/replace_file.h"

namespace relief::cli {

namespace {

// Two paths and a reason fit.
constexpr std::size_t kMaxLineChars = 8192;

}  // namespace

std::optional<Relief> import_file(const std::filesystem::path& picture,
                                  const ImportOptions& options, std::string& error) {
    const std::optional<std::vector<uint8_t>> bytes = read_input_file(picture, error);
    if (!bytes)
        return std::nullopt;
    return import_picture_file_bytes(picture, *bytes, options, error);
}

std::optional<Relief> import_picture_file_bytes(const std::filesystem::path& picture,
                                                std::span<const uint8_t> bytes,
                                                const ImportOptions& options, std::string& error) {
    std::string why;
    std::optional<Relief> relief = import_picture_contained(bytes, options, why);
    if (!relief)
        error = picture.string() + ": " + why;
    return relief;
}

int relief_import(const ImportRequest& request) {
    std::string error;
    // The outputs are looked at before the picture is decoded, and again as they are placed.
    std::optional<Relief> relief;
    if (!regular_file_or_none(request.output, error) ||
        (!request.preview.empty() && !regular_file_or_none(request.preview, error)) ||
        !(relief = import_file(request.picture, request.options, error)) ||
        !replace_file(request.output, *relief, error, Placing::ReplaceRegularFile) ||
        (!request.preview.empty() && !write_preview(request.preview, *relief, error))) {
        // Paths and decoders' words can hold any byte; none reaches the terminal as it is.
        std::fprintf(stderr, "relief import: %s\n", printable_text(error, kMaxLineChars).c_str());
        return 2;
    }
    return 0;
}

}  // namespace relief::cli

#pragma once
// relief import: a picture file in, a 64000-byte relief file (and a preview PNG) out. Nothing is
// written unless the picture was read whole; each output appears only when complete.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

// The relief of a picture file, or nothing with a one-line reason in error.
std::optional<Relief> import_file(const std::filesystem::path& picture,
                                  const ImportOptions& options, std::string& error);
// The same on the file's bytes, read already.
std::optional<Relief> import_picture_file_bytes(const std::filesystem::path& picture,
                                                std::span<const uint8_t> bytes,
                                                const ImportOptions& options, std::string& error);

struct ImportRequest {
    std::filesystem::path picture;
    std::filesystem::path output = "bumpmap.dat";
    std::filesystem::path preview;  // none when empty
    ImportOptions options;
};

// 0, or 2 after one line on standard error.
int relief_import(const ImportRequest& request);

}  // namespace relief::cli

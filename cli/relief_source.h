#pragma once
// The relief a command runs a program on: a relief file, a picture imported on the fly, or the
// default relief when none is named.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/import/import_core.h"

namespace relief::cli {

// The 64000 bytes of the relief path names (the default relief when path is empty): a file that
// starts with a picture's magic bytes (picture_format) is imported with the options given, as
// relief import would, its warnings said as the subcommand's; any other file must be a relief
// of exactly 64000 bytes, and is taken as it is, whatever its first bytes look like. Nothing,
// with a one-line reason in error, otherwise.
std::optional<std::vector<uint8_t>> relief_bytes(const std::filesystem::path& path,
                                                 const ImportOptions& options,
                                                 std::string_view subcommand, std::string& error);

}  // namespace relief::cli

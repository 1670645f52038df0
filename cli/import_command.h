#pragma once
// relief import: a picture file in, a 64000-byte relief file (and a preview PNG) out. Nothing is
// written unless the picture was read whole; the relief and the preview are written under
// temporary names and each appears only once both are complete. An output that is the picture
// itself, or both outputs named alike, is refused before anything is read. The picture "-" is
// read from standard input, the relief "-" written to standard output (cli/standard_output.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/import/import_core.h"

namespace relief::cli {

// The relief of a picture file's bytes, read already, or nothing with a one-line reason in
// error. A picture of one shade is imported and said on standard error as a warning of the
// subcommand named ("relief run: p.png: the picture has one shade: the relief is flat").
std::optional<Relief> import_picture_file_bytes(const std::filesystem::path& picture,
                                                std::span<const uint8_t> bytes,
                                                const ImportOptions& options,
                                                std::string_view subcommand, std::string& error);

struct ImportRequest {
    std::filesystem::path picture;
    std::filesystem::path output = "bumpmap.dat";
    std::filesystem::path preview;  // none when empty
    ImportOptions options;
};

// Whether the outputs may be written: each a regular file or nothing (or the relief standard
// output, the preview never), neither the picture itself (the same device and inode), and not
// both the same file; false with a reason in error.
bool outputs_allowed(const ImportRequest& request, std::string& error);

// 0; 1 when standard output did not take the relief, 2 for any other failure, each after one
// line on standard error.
int relief_import(const ImportRequest& request);

}  // namespace relief::cli

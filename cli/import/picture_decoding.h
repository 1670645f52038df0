#pragma once
// The import module, lib/relief/relief-import.so: what of the import needs libvips (decoding a
// picture, encoding the preview), loaded only by the commands that take a picture, so that
// relief's other uses never load libvips and its tree of libraries.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/import/import_core.h"
#include "cli/import/import_picture.h"

namespace relief::cli {

struct PictureDecoding {
    // import_picture_bytes (cli/import/import_picture.h).
    std::optional<PictureRelief> (*import_picture_bytes)(std::span<const uint8_t> bytes,
                                                         const ImportOptions& options,
                                                         std::string& error);
    // preview_png (cli/import/preview.h).
    std::optional<std::vector<uint8_t>> (*preview_png)(const Relief& relief, std::string& error);
};

// The function the module exports, returning its PictureDecoding.
inline constexpr char kPictureDecodingEntry[] = "relief_picture_decoding";

// The module's functions, loaded on first use; nullptr with a one-line reason when the module
// cannot be loaded.
const PictureDecoding* load_picture_decoding(std::string& error);

}  // namespace relief::cli

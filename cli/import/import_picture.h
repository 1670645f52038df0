#pragma once
// A picture file's bytes to a relief in this process: the header checked, the picture decoded
// once into its luma, and the import's core on it. It runs in the import module (libvips), which
// relief loads only to import (cli/import/picture_decoding.h), and there in a child process
// (cli/import/contained_import.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

// A picture's relief, and whether the part of the picture used had one shade only (its relief
// is then flat, whatever the options say).
struct PictureRelief {
    Relief heights{};
    bool one_shade = false;
};

std::optional<PictureRelief> import_picture_bytes(std::span<const uint8_t> bytes,
                                                  const ImportOptions& options, std::string& error);

}  // namespace relief::cli

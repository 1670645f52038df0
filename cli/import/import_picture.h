#pragma once
// A picture file's bytes to a relief: the header checked, the picture decoded once into its
// luma, and the import's core on it. import_picture_contained does it all in a child process
// held to a memory and time budget, so that no file costs relief more than that budget, and a
// decoder's crash costs one line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

// What an import may cost beyond what relief holds already (the file's bytes among it).
inline constexpr uint64_t kImportDataBytes = uint64_t{256} << 20;
inline constexpr int kImportCpuSeconds = 9;

// A picture's relief, and whether the part of the picture used had one shade only (its relief
// is then flat, whatever the options say).
struct PictureRelief {
    Relief heights{};
    bool one_shade = false;
};

// In this process.
std::optional<PictureRelief> import_picture_bytes(std::span<const uint8_t> bytes,
                                                  const ImportOptions& options, std::string& error);

// In a child process held to kImportDataBytes and kImportCpuSeconds.
std::optional<PictureRelief> import_picture_contained(std::span<const uint8_t> bytes,
                                                      const ImportOptions& options,
                                                      std::string& error);

}  // namespace relief::cli

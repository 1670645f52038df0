#pragma once
// A picture's import in a child process held to a memory and time budget, so that no file costs
// relief more than that budget, and a decoder's crash costs one line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli/import/import_core.h"
#include "cli/import/picture_decoding.h"

namespace relief::cli {

// What an import may cost beyond what relief holds already (the file's bytes among it).
inline constexpr uint64_t kImportDataBytes = uint64_t{256} << 20;
inline constexpr int kImportCpuSeconds = 9;

// decoding's import_picture_bytes in a child process held to kImportDataBytes and
// kImportCpuSeconds.
std::optional<PictureRelief> import_picture_contained(const PictureDecoding& decoding,
                                                      std::span<const uint8_t> bytes,
                                                      const ImportOptions& options,
                                                      std::string& error);

}  // namespace relief::cli

#pragma once
// What a relief looks like, as a grey PNG at the screen's 4:3: the heights as grey levels,
// resampled to 640 x 480 so each relief pixel is 1.2 times as tall as wide, as on the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/import/import_core.h"

namespace relief::cli {

inline constexpr int kPreviewWidth = 640;
inline constexpr int kPreviewHeight = 480;

// The preview as the bytes of a PNG file, or nothing with a reason (that names no file) in error.
std::optional<std::vector<uint8_t>> preview_png(const Relief& relief, std::string& error);

}  // namespace relief::cli

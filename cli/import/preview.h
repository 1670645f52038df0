#pragma once
// What a relief looks like, as a grey PNG at the screen's 4:3: the heights as grey levels,
// resampled to 640 x 480 so each relief pixel is 1.2 times as tall as wide, as on the screen.

#include <filesystem>
#include <string>

#include "cli/import/import_core.h"

namespace relief::cli {

inline constexpr int kPreviewWidth = 640;
inline constexpr int kPreviewHeight = 480;

// Writes the preview to path, whole or not at all, never over anything but a regular file; false
// with a one-line reason in error.
bool write_preview(const std::filesystem::path& path, const Relief& relief, std::string& error);

}  // namespace relief::cli

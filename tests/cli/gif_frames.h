#pragma once
// A GIF read back as a viewer shows it: each picture composited onto the canvas (no disposal,
// no transparency, as relief record writes them), as palette indices at the screen's own size:
// each screen row read from the first of the output rows the videos' row rule gives it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/screen.h"

namespace relief::testing {

struct GifPicture {
    Screen screen{};   // the canvas after the picture, one index per screen pixel
    int delay_cs = 0;  // how long it stays
};

struct GifFrames {
    int width = 0, height = 0;
    std::vector<GifPicture> pictures;
};

// Nothing, with giflib's reason in error, when the file is no GIF giflib reads whole.
std::optional<GifFrames> read_gif_frames(const std::filesystem::path& path, std::string& error);

}  // namespace relief::testing

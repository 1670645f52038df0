#pragma once
// Screens as 8-bit indexed PNGs of 320 x 200, the palette expanded as the display shows it, and
// other indexed pictures (a screenshot of the text screen) the same way.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/palette.h"
#include "support/replace_file.h"
#include "support/vga_colour.h"

namespace relief {

// Writes the 64000-byte screen to path; false (with a reason in error) when it cannot. The image
// appears under path only once it is complete; a symbolic link at path is replaced, never
// written through.
bool write_indexed_png(const std::filesystem::path& path, const uint8_t* screen,
                       const Palette& palette, std::string& error,
                       Placing placing = Placing::Replace);

// Any indexed picture of 8-bit indices, width x height row by row, into colours (up to 256),
// written as write_indexed_png writes the screen.
struct IndexedPicture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::span<const Rgb> colours;
};
bool write_indexed_png(const std::filesystem::path& path, const IndexedPicture& picture,
                       std::string& error, Placing placing = Placing::Replace);

// prefix-NNNNN.png, the number five digits or more: the name of a captured frame or a screenshot.
std::string numbered_png_name(const std::string& prefix, unsigned number);

// The path of a new file in directory named prefix-NNNNN.png that does not exist yet, counting
// up from start; used for screenshots that must never overwrite a file.
std::filesystem::path unused_numbered_path(const std::filesystem::path& directory,
                                           const std::string& prefix, unsigned start = 0);

}  // namespace relief

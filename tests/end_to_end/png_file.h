#pragma once
// Reading PNG files back: the indexed frames the capture writes, and any PNG as RGB (the
// screenshots the desktop's tools take).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/palette.h"

namespace relief::testing {

// An indexed PNG as read back: its pixels and the palette's 8-bit colours.
struct IndexedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette_rgb;  // 3 bytes per entry
    bool indexed = false;
    int bit_depth = 0;
};

// Reads a PNG file as it is stored; false when it is not a readable PNG.
bool read_png(const std::filesystem::path& path, IndexedImage& image);

// Whether an image's palette is the program's palette as the display shows it: each 6-bit value
// v as v << 2 | v >> 4. Names the first entry that differs.
::testing::AssertionResult has_shown_palette(const IndexedImage& image, const Palette& palette);

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, row by row
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(y * width + x) * 3]; }
};

// Reads any PNG as 8-bit RGB; false when it is not a readable PNG.
bool read_rgb_png(const std::filesystem::path& path, RgbImage& image);

}  // namespace relief::testing

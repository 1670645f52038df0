/*
 * Builds the palettes for every technique and view once, as three bytes an entry with levels
 * 0..63; split and light_map then derive new ones from the stored techniques and leave those
 * unchanged.
 */
#include "relief_explore/explorer_palettes.h"

#include <algorithm>
#include <cstddef>

#include "relief_explore/views.h"

namespace relief {

namespace {

void set_entry(Palette& palette, int index, int red, int green, int blue) {
    const auto at = static_cast<std::size_t>(3 * index);
    palette[at] = static_cast<uint8_t>(red);
    palette[at + 1] = static_cast<uint8_t>(green);
    palette[at + 2] = static_cast<uint8_t>(blue);
}

}  // namespace

ExplorerPalettes ExplorerPalettes::build() {
    ExplorerPalettes palettes;
    for (int t = 0; t < kTechniqueCount; ++t)
        build_palette(own_palette(technique_at(t)),
                      palettes.techniques[static_cast<std::size_t>(t)]);
    for (int i = 0; i < 256; ++i) {
        set_entry(palettes.heights, i, i >> 2, i >> 2, i >> 2);
        // Each 4-bit half is spread over 0..63: index 0xA5 gives red 10 * 63 / 15 = 42 and green 5
        // * 63 / 15 = 21.
        set_entry(palettes.slopes, i, (i >> 4) * 63 / 15, (i & 15) * 63 / 15, 8);
        if (i < 128)
            set_entry(palettes.normal_bytes, i, i >> 1, 0, 0);
        else
            set_entry(palettes.normal_bytes, i, 0, (i - 128) >> 1, 0);
        // Index 1 already starts at red 24, well clear of black; red is full from 117 on, green
        // not until 252.
        if (i == 0)
            set_entry(palettes.difference, i, 0, 0, 0);
        else
            set_entry(palettes.difference, i, std::min(63, 24 + i / 3), std::min(63, i / 4), 0);
    }
    return palettes;
}

Palette ExplorerPalettes::split(Technique left, Technique right) const {
    Palette palette{};
    const Palette& a = of(left);
    const Palette& b = of(right);
    for (std::size_t i = 0; i < 128; ++i) {
        // Offset 6 * i is entry 2 * i, so entry 200 of the left technique lands at 100 and that of
        // the right at 228.
        std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(6 * i), 3,
                    palette.begin() + static_cast<std::ptrdiff_t>(3 * i));
        std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(6 * i), 3,
                    palette.begin() + static_cast<std::ptrdiff_t>(3 * (i + 128)));
    }
    return palette;
}

Palette ExplorerPalettes::light_map(Technique technique) const {
    Palette palette = of(technique);
    set_entry(palette, kOutlineIndex, 63, 0, 63);
    return palette;
}

}  // namespace relief

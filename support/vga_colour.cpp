/*
 * Widens 256 red, green, blue triples from 6 to 8 bits: index 2 reads bytes 6, 7 and 8.
 */
#include "support/vga_colour.h"

namespace relief {

std::array<Rgb, 256> expand_palette(const Palette& palette) {
    std::array<Rgb, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        colours[i] = {expand_dac(palette[3 * i]), expand_dac(palette[3 * i + 1]),
                      expand_dac(palette[3 * i + 2])};
    }
    return colours;
}

}  // namespace relief

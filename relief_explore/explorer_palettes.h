#pragma once
// The explorer's palettes: each technique's own, built by its program's row, and those of the
// views, made once at start-up so that switching views only uploads one.

#include <array>

#include "core/palette.h"
#include "relief_explore/technique.h"

namespace relief {

struct ExplorerPalettes {
    std::array<Palette, kTechniqueCount> techniques{};
    Palette heights{};       // a grey ramp
    Palette slopes{};        // index r << 4 | g: red level r, green level g, 16 of each
    Palette normal_bytes{};  // 0..127 a red ramp, 128..255 a green one
    Palette difference{};    // 0 black, then ever brighter orange

    // All of them; the techniques' by build_palette with their programs' rows.
    static ExplorerPalettes build();

    const Palette& of(Technique technique) const {
        return techniques[static_cast<std::size_t>(technique_index(technique))];
    }
    // Two techniques side by side: the left one's even entries in 0..127, the right one's in
    // 128..255, so that each half keeps its colours at half the levels.
    Palette split(Technique left, Technique right) const;
    // A technique's palette with the outline's index, 255, in a colour of its own.
    Palette light_map(Technique technique) const;
};

}  // namespace relief

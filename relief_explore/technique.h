#pragma once
// The explorer's three techniques, one per program: how each lights the relief, in its own
// palette and rows of the screen, and where its kernel is to put the light.
//
// The light's place is the screen pixel that level ground shows brightest, the same place for
// all three; each kernel is handed the light that puts its brightest pixel there. ReliefOne's
// analytic light is brightest at column lx - 2, row ly - 1 (where the offsets k + 2 - lx and
// r + 1 - ly are 0); ReliefTwo's and ReliefThree's light map shows its centre cell (127, 127)
// at column lx - 1, row ly (X = nx + k + 1 - lx, Y = ny + r - ly with nx = ny = 127).

#include <cstdint>
#include <string_view>

#include "core/light_path.h"
#include "core/palette.h"

namespace relief {

enum class Technique : uint8_t {
    One,    // ReliefOne: slopes against offsets, by arithmetic (key 1)
    Two,    // ReliefTwo: the light map, looked up per pixel (key 2)
    Three,  // ReliefThree: normal maps built once, the paired renderer (key 3)
};
inline constexpr int kTechniqueCount = 3;

constexpr int technique_index(Technique technique) {
    return static_cast<int>(technique);
}
constexpr Technique technique_at(int index) {
    return static_cast<Technique>(index % kTechniqueCount);
}
// The technique after this one, 3 coming round to 1.
constexpr Technique next_technique(Technique technique) {
    return technique_at(technique_index(technique) + 1);
}

// The light the technique's kernel is given for the light at a screen pixel, and back.
LightPos kernel_light(Technique technique, LightPos spot);
LightPos spot_of_kernel_light(Technique technique, LightPos kernel);

// The program's own path for the light when nothing else places it.
LightPathVariant own_path(Technique technique);
const PaletteParams& own_palette(Technique technique);
// "analytic", "light map", "normal maps".
std::string_view technique_name(Technique technique);

// The rows of the screen the program shows: 5..194 for ReliefOne and ReliefTwo (their band),
// 4..195 for ReliefThree; the others stay 0.
int first_shown_row(Technique technique);
int end_shown_row(Technique technique);  // one past the last

}  // namespace relief

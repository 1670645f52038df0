#pragma once
// The 256-colour palettes: one formula, one parameter row per program.

#include <array>
#include <cstdint>

namespace relief {

// 256 entries of red, green, blue in index order, each 0..63 (VGA DAC units).
using Palette = std::array<uint8_t, 768>;

struct PaletteParams {
    int peak_index = 0;         // M: the index whose light angle is 0
    int angle_divisor = 1;      // D: divisor of the index distance
    int specular_exponent = 1;  // N
    double specular_weight = 40;
    std::array<double, 3> diffuse{};  // K per channel, red, green, blue
    std::array<double, 3> base{};     // A per channel
};

inline constexpr PaletteParams kReliefOnePalette{
    248, 496, 30, 40, {40, 20, 17}, {19.047619047619047, 9.523809523809524, 8.095238095238095}};
inline constexpr PaletteParams kReliefTwoPalette{
    255, 512, 100, 40, {13, 40, 20}, {4.126984126984127, 12.698412698412698, 6.349206349206349}};
inline constexpr PaletteParams kReliefThreePalette{255, 512, 150, 40, {40, 43, 17}, {0, 0, 0}};

void build_palette(const PaletteParams& params, Palette& palette);

}  // namespace relief

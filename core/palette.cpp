#include "core/palette.h"

#include <cmath>
#include <numbers>

namespace relief {

void build_palette(const PaletteParams& params, Palette& palette) {
    const long double pi = std::numbers::pi;
    for (int i = 0; i < 256; ++i) {
        const long double t =
            static_cast<long double>(params.peak_index - i) / params.angle_divisor * pi;
        const float w = static_cast<float>(std::cos(static_cast<double>(t)));
        // Underflows to 0 silently where w^N is below double range (entry 0 of two rows).
        const long double s = std::pow(static_cast<double>(w), params.specular_exponent);
        for (int channel = 0; channel < 3; ++channel) {
            const long double lit =
                params.specular_weight * s +
                (params.diffuse[channel] * static_cast<long double>(w) + params.base[channel]);
            // The conversion truncates, as the 16-bit integer store did (one x87 rounding-mode
            // switch in place of the two a separate trunc takes, nearly half the cost).
            int v = static_cast<int16_t>(lit);
            if (v > 63)
                v = 63;
            palette[3 * i + channel] = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace relief

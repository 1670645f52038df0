#pragma once
// The moving light: two paths over the trigonometric tables, advanced once per frame.

#include <cstdint>

#include "core/trig_tables.h"

namespace relief {

struct LightPos {
    int16_t x = 0;  // screen column
    int16_t y = 0;  // screen row
};

enum class LightPathVariant { A, B };

// The state of the light, kept across frames. Counters wrap modulo 256.
struct LightPath {
    LightPathVariant variant = LightPathVariant::A;
    uint8_t a = 0;
    uint8_t b = 0;

    // The initial state of each variant: A starts at a = 0, B at a = 0, b = 32.
    static LightPath start(LightPathVariant variant);
};

// Advances the path by one frame and returns that frame's light position.
LightPos next_light_pos(LightPath& path, const TrigTables& tables);

// Variant B's coordinates by their exact integer rule: trunc(c * 0.4 + 160) and
// trunc(s * 0.2 + 100) evaluated with 0.4 and 0.2 as the nearest doubles in 80-bit precision.
// Those constants sit just above the decimals, so a negative multiple of 5 truncates one lower.
int16_t path_b_x(int16_t cos_value);
int16_t path_b_y(int16_t sin_value);

}  // namespace relief

/*
 * Steps the light once per frame through 8-bit counters that index the trigonometric tables, then
 * scales the entries and centres them on (160, 100).
 */
#include "core/light_path.h"

namespace relief {

namespace {

// floor(n / d) for d > 0.
constexpr int floor_div(int n, int d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

}  // namespace

LightPath LightPath::start(LightPathVariant variant) {
    LightPath path;
    path.variant = variant;
    path.a = 0;
    path.b = variant == LightPathVariant::B ? 32 : 0;
    return path;
}

int16_t path_b_x(int16_t c) {
    // For c = -5, floor_div gives -2 and low is 1, so x is 157; c = -4 gives 158.
    const int low = (c < 0 && c % 5 == 0) ? 1 : 0;
    return static_cast<int16_t>(160 + floor_div(2 * c, 5) - low);
}

int16_t path_b_y(int16_t s) {
    const int low = (s < 0 && s % 5 == 0) ? 1 : 0;
    return static_cast<int16_t>(100 + floor_div(s, 5) - low);
}

LightPos next_light_pos(LightPath& path, const TrigTables& tables) {
    LightPos pos;
    if (path.variant == LightPathVariant::A) {
        pos.x = static_cast<int16_t>((tables.cos_table[path.a] >> 1) + 160);
        ++path.a;
        pos.y = static_cast<int16_t>((tables.sin_table[path.a] >> 2) + 100);
        ++path.a;
    } else {
        // Here a moves before its read and b after, so the first frame reads cosine entry 2 and
        // sine entry 32.
        path.a = static_cast<uint8_t>(path.a + 2);
        pos.x = path_b_x(tables.cos_table[path.a]);
        pos.y = path_b_y(tables.sin_table[path.b]);
        ++path.b;
    }
    return pos;
}

}  // namespace relief

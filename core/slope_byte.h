#pragma once
// The biased, halved height difference of two neighbours; 127 means level.

#include <cstdint>

namespace relief {

// (127 + floor((a - b) / 2)) mod 256. The steepest rise from a to b (a = 0, b = 255) wraps
// to 255, just above the steepest fall (254).
constexpr uint8_t slope_byte(uint8_t a, uint8_t b) {
    const int d = int{a} - int{b};
    return static_cast<uint8_t>(127 + (d >> 1));
}

}  // namespace relief

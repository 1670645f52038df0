#pragma once
// The key codes the programs expect, as the PC's keyboard services gave them: ASCII for
// ordinary keys, and for extended keys a 0 followed by the scan code below.

#include <cstdint>

namespace relief::pc_key {

inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;

// Scan codes of the extended keys.
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h in order
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kF11 = 0x85;
inline constexpr uint8_t kF12 = 0x86;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPageUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPageDown = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;

// Scan code of function key n (1..12).
constexpr uint8_t function_key(int n) {
    return n <= 10 ? static_cast<uint8_t>(kF1 + n - 1) : static_cast<uint8_t>(kF11 + n - 11);
}

}  // namespace relief::pc_key

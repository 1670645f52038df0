#pragma once
// The 256-step sine and cosine tables that drive both light paths.

#include <array>
#include <cstdint>

namespace relief {

// Entry i stands for the angle i * 2 pi / 256; values run from -256 to 256.
struct TrigTables {
    std::array<int16_t, 256> cos_table{};
    std::array<int16_t, 256> sin_table{};
};

// Fills both tables: entry = trunc(f(i / 256 * pi * 2) * 256), in extended precision.
void build_trig_tables(TrigTables& tables);

}  // namespace relief

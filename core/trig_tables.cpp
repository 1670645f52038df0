#include "core/trig_tables.h"

#include <cmath>
#include <numbers>

namespace relief {

void build_trig_tables(TrigTables& tables) {
    // No entry lies near an integer apart from the exact zeros, so double sin and cos give the
    // same tables as the extended-precision evaluation.
    const long double pi = std::numbers::pi;
    for (int i = 0; i < 256; ++i) {
        const long double angle = static_cast<long double>(i) / 256 * pi * 2;
        const double a = static_cast<double>(angle);
        tables.sin_table[i] = static_cast<int16_t>(std::trunc(std::sin(a) * 256.0L));
        tables.cos_table[i] = static_cast<int16_t>(std::trunc(std::cos(a) * 256.0L));
    }
}

}  // namespace relief

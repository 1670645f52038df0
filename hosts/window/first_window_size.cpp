#include "hosts/window/first_window_size.h"

#include <algorithm>

#include "core/surface.h"

namespace relief {

namespace {
// A window fits comfortably when it leaves a tenth of the desktop free in each direction, room
// for the title bar, the borders and a glimpse of what is behind.
constexpr int kComfortNumerator = 9;
constexpr int kComfortDenominator = 10;
constexpr int kPreferredMultiple = 3;
}  // namespace

WindowSize first_window_size(int usable_w, int usable_h, Aspect aspect) {
    const int unit_w = kSurfaceWidth;
    const int unit_h = aspect == Aspect::FourByThree ? kSurfaceWidth * 3 / 4 : kSurfaceHeight;
    if (usable_w <= 0 || usable_h <= 0) {
        return {unit_w * kPreferredMultiple, unit_h * kPreferredMultiple};
    }
    const long room_w = static_cast<long>(usable_w) * kComfortNumerator / kComfortDenominator;
    const long room_h = static_cast<long>(usable_h) * kComfortNumerator / kComfortDenominator;
    long multiple = std::min(room_w / unit_w, room_h / unit_h);
    if (multiple < 1)
        multiple = 1;
    return {static_cast<int>(unit_w * multiple), static_cast<int>(unit_h * multiple)};
}

}  // namespace relief

#include "hosts/clocks/retrace_clock.h"

namespace relief {

namespace {
constexpr int64_t kPixelClockHz = 25'175'000;
constexpr int64_t kClocksPerRefresh = 800LL * 449;
}  // namespace

// Refresh n starts at floor(n * 359200 / 25.175 MHz) seconds after the origin, computed in
// integers so the cadence never drifts however long the run.
int64_t RetraceClock::refresh_at(Clock::time_point t) const {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin_).count();
    if (ns < 0)
        return -1;
    // n = floor(ns * 25175000 / (359200 * 1e9)); split to stay within 64 bits.
    const int64_t seconds = ns / 1'000'000'000;
    const int64_t rest = ns % 1'000'000'000;
    const int64_t clocks = seconds * kPixelClockHz + rest * kPixelClockHz / 1'000'000'000;
    int64_t n = clocks / kClocksPerRefresh;
    // The truncated clock count can land one refresh early at an exact boundary.
    while (refresh_start(n + 1) <= t)
        ++n;
    return n;
}

RetraceClock::Clock::time_point RetraceClock::refresh_start(int64_t n) const {
    // ceil(n * 359200 * 1e9 / 25175000) ns.
    const int64_t clocks = n * kClocksPerRefresh;
    const int64_t seconds = clocks / kPixelClockHz;
    const int64_t rest = clocks % kPixelClockHz;
    const int64_t ns =
        seconds * 1'000'000'000 + (rest * 1'000'000'000 + kPixelClockHz - 1) / kPixelClockHz;
    return origin_ + std::chrono::nanoseconds(ns);
}

}  // namespace relief

#include "hosts/clocks/tick_clock.h"

namespace relief {

std::chrono::steady_clock::time_point process_start_time() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

namespace {
// Taken during static initialisation, before main: the start of the process as near as we get.
// Kept in the function, so that other files' static objects may ask for it first.
[[maybe_unused]] const std::chrono::steady_clock::time_point process_start = process_start_time();
}  // namespace

uint32_t ticks_in(std::chrono::nanoseconds elapsed) {
    if (elapsed.count() <= 0)
        return 0;
    // floor(ns * 1193182 / 1e9) split at whole seconds so that nothing overflows 64 bits;
    // flooring before the division by 65536 does not change the result.
    const auto ns = static_cast<uint64_t>(elapsed.count());
    const uint64_t seconds = ns / 1'000'000'000u;
    const uint64_t rest = ns % 1'000'000'000u;
    const uint64_t timer_counts = seconds * kTimerHz + rest * kTimerHz / 1'000'000'000u;
    return static_cast<uint32_t>(timer_counts / kTimerDivisor);
}

uint32_t process_ticks() {
    return ticks_in(std::chrono::steady_clock::now() - process_start_time());
}

}  // namespace relief

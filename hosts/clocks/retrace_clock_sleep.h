#pragma once
// The sleep behind RetraceClock waits, kept apart so the clock arithmetic stays free of calls.

#include <cerrno>
#include <ctime>

namespace relief {

template <typename OnInterrupt>
void sleep_until(RetraceClock::Clock::time_point when, OnInterrupt on_interrupt) {
    // steady_clock is CLOCK_MONOTONIC on Linux, so its epoch is the absolute time base here.
    const auto since_epoch = when.time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    struct timespec target {
        static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)
    };
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
        on_interrupt();
    }
}

}  // namespace relief

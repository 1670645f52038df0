#include "hosts/clocks/host_clock.h"

#include <cerrno>
#include <ctime>

#include "hosts/clocks/stop_excluding_clock.h"
#include "hosts/clocks/tick_clock.h"

namespace relief {

namespace {

// The steady clock as it is, stops and all.
class SteadyHostClock final : public HostClock {
  public:
    Clock::time_point now() const override { return Clock::now(); }

    bool sleep_until(Clock::time_point when) override {
        // steady_clock is CLOCK_MONOTONIC on Linux, so its epoch is the absolute time base here.
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
        const struct timespec target {
            static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)
        };
        return ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) != EINTR;
    }

    Clock::duration outside_wait(Clock::time_point deadline) const override {
        return deadline - Clock::now();
    }

    uint32_t ticks() const override { return process_ticks(); }
};

// Made before main, with the process's timer, so that a signal handler never is the first to
// reach it.
SteadyHostClock steady;
StopExcludingClock steady_less_stops(steady, process_start_time());

}  // namespace

HostClock& steady_host_clock() {
    return steady_less_stops;
}

void steady_host_clock_continued() {
    steady_less_stops.continued();
}

}  // namespace relief

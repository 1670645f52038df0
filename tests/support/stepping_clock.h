#pragma once
// A host's clock for pacing tests: it stands still until the host sleeps, and a sleep ends at
// its deadline at once. A host then takes the same decisions refresh by refresh on an idle
// machine and a busy one, and a test counts them instead of timing them.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "hosts/clocks/host_clock.h"
#include "hosts/clocks/retrace_clock.h"
#include "hosts/clocks/tick_clock.h"

namespace relief::testing {

class SteppingClock final : public HostClock {
  public:
    // Starts at the steady clock's now, so that real and stepped times stay comparable.
    SteppingClock() : start_(Clock::now()), now_(start_.time_since_epoch().count()) {}

    Clock::time_point now() const override { return Clock::time_point(Clock::duration(now_)); }
    bool sleep_until(Clock::time_point when) override {
        if (when > now())
            now_ = when.time_since_epoch().count();
        ++sleeps_;
        return true;
    }
    // Nothing outside the program takes time on this clock: a wait for it lasts as long as it
    // takes (up to a limit that only a test gone wrong reaches), unless the outside is stalled,
    // which makes every such wait end at its deadline at once.
    Clock::duration outside_wait(Clock::time_point /*deadline*/) const override {
        return outside_stalled_ ? Clock::duration::zero() : kOutsideWaitLimit;
    }
    uint32_t ticks() const override { return ticks_in(now() - start_); }

    void advance(Clock::duration by) { now_ += by.count(); }
    // To the start of the next refresh (see refresh()).
    void advance_to_next_refresh() {
        now_ = RetraceClock(start_).refresh_start(refresh() + 1).time_since_epoch().count();
    }
    void stall_outside(bool stalled) { outside_stalled_ = stalled; }

    Clock::time_point start() const { return start_; }
    // The refresh under way on the retrace clock a host makes from this one at its start.
    int64_t refresh() const { return RetraceClock(start_).refresh_at(now()); }
    // How often the host has slept.
    int sleeps() const { return sleeps_; }

  private:
    static constexpr Clock::duration kOutsideWaitLimit = std::chrono::seconds(20);

    const Clock::time_point start_;
    std::atomic<Clock::rep> now_;
    std::atomic<int> sleeps_{0};
    std::atomic<bool> outside_stalled_{false};
};

}  // namespace relief::testing

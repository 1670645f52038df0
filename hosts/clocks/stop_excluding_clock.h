#pragma once
// A host's clock on which the time the process spent stopped (Ctrl+Z, SIGSTOP) until it was
// continued does not pass: a run stopped for a minute and resumed reports the rate it ran at,
// and its retrace goes on from where it was rather than catching up.
//
// A stop cannot be seen coming (SIGSTOP cannot be caught), only its end (SIGCONT). So the host
// notes that it runs, once a frame (note_running), and the time from the last such note to the
// continue counts as stopped: at most the frame, or the sleep, that the stop came in.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "hosts/clocks/host_clock.h"

namespace relief {

class StopExcludingClock final : public HostClock {
  public:
    // Time is the underlying clock's less what was stopped; the programs' timer counts from
    // origin. The underlying clock outlives this one.
    StopExcludingClock(HostClock& underlying, Clock::time_point origin)
        : underlying_(underlying), origin_(origin), last_running_(rep_of(underlying.now())) {}

    Clock::time_point now() const override { return underlying_.now() - stopped(); }
    // Sleeps on, after a stop in the middle, until the time has passed on this clock.
    bool sleep_until(Clock::time_point when) override;
    Clock::duration outside_wait(Clock::time_point deadline) const override {
        return underlying_.outside_wait(deadline + stopped());
    }
    uint32_t ticks() const override;
    void note_running() override { last_running_ = rep_of(underlying_.now()); }

    // The process has continued after a stop. Async-signal-safe when the underlying clock's
    // now() is (the steady clock's is: clock_gettime).
    void continued();

  private:
    static Clock::rep rep_of(Clock::time_point t) { return t.time_since_epoch().count(); }
    Clock::duration stopped() const { return Clock::duration(stopped_.load()); }

    HostClock& underlying_;
    const Clock::time_point origin_;
    std::atomic<Clock::rep> last_running_;
    std::atomic<Clock::rep> stopped_{0};
};

}  // namespace relief

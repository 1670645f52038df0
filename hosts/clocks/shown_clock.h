#pragma once
// A host's clock that stands still while the host is not shown: a browser tab in the background
// stops the run as a stopped process would, and the time it spent there is no time of the
// program's, so that its rate counts only the time it was seen.

#include <functional>

#include "hosts/clocks/host_clock.h"

namespace relief {

class ShownClock final : public HostClock {
  public:
    // time_hidden: how long the host has not been shown in all, on the inner clock; it grows
    // only while the host is hidden. The programs' timer starts at 0 with this clock.
    ShownClock(HostClock& inner, std::function<Clock::duration()> time_hidden);

    Clock::time_point now() const override;
    bool sleep_until(Clock::time_point when) override;
    Clock::duration outside_wait(Clock::time_point deadline) const override;
    uint32_t ticks() const override;

  private:
    HostClock& inner_;
    std::function<Clock::duration()> time_hidden_;
    Clock::time_point start_;
};

}  // namespace relief

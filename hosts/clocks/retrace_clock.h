#pragma once
// The vertical retrace of the 320 x 200 mode, made from the host's own clock: a refresh starts
// every 800 x 449 pixel clocks of 25.175 MHz (70.086 Hz), counted from the clock's creation.
// Hosts that show a window or a terminal pace the programs with it; the monitor's own refresh
// never takes part, so 70 Hz content runs at its speed on a 60 Hz or 144 Hz screen alike.

#include <chrono>
#include <cstdint>

namespace relief {

class RetraceClock {
  public:
    using Clock = std::chrono::steady_clock;
    // One refresh lasts 800 * 449 / 25.175 MHz = 14.268 ms, 70.086 refreshes a second.

    RetraceClock() : origin_(Clock::now()) {}
    explicit RetraceClock(Clock::time_point origin) : origin_(origin) {}

    // The number of the last refresh that began at or before t.
    int64_t refresh_at(Clock::time_point t) const;
    // When refresh number n begins.
    Clock::time_point refresh_start(int64_t n) const;
    // The start of the first refresh strictly after t: one under way is let pass.
    Clock::time_point next_refresh_after(Clock::time_point t) const {
        return refresh_start(refresh_at(t) + 1);
    }

  private:
    Clock::time_point origin_;
};

}  // namespace relief

#include "hosts/clocks/stop_excluding_clock.h"

#include "hosts/clocks/tick_clock.h"

namespace relief {

bool StopExcludingClock::sleep_until(Clock::time_point when) {
    for (;;) {
        if (!underlying_.sleep_until(when + stopped()))
            return false;
        if (now() >= when)
            return true;
    }
}

uint32_t StopExcludingClock::ticks() const {
    return ticks_in(now() - origin_);
}

void StopExcludingClock::continued() {
    const Clock::rep at = rep_of(underlying_.now());
    const Clock::rep since = at - last_running_.load();
    if (since > 0)
        stopped_ += since;
    // A second continue without a note between them must not count the same time twice.
    last_running_ = at;
}

}  // namespace relief

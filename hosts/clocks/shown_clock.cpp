/*
 * Takes the hidden time off the inner clock's readings and adds it back to the deadlines passed
 * down, so callers reckon in shown time only.
 */
#include "hosts/clocks/shown_clock.h"

#include <utility>

#include "hosts/clocks/tick_clock.h"

namespace relief {

// start_ must stay declared last, as now() already reads the other two members.
ShownClock::ShownClock(HostClock& inner, std::function<Clock::duration()> time_hidden)
    : inner_(inner), time_hidden_(std::move(time_hidden)), start_(now()) {}

HostClock::Clock::time_point ShownClock::now() const {
    return inner_.now() - time_hidden_();
}

bool ShownClock::sleep_until(Clock::time_point when) {
    return inner_.sleep_until(when + time_hidden_());
}

HostClock::Clock::duration ShownClock::outside_wait(Clock::time_point deadline) const {
    return inner_.outside_wait(deadline + time_hidden_());
}

uint32_t ShownClock::ticks() const {
    return ticks_in(now() - start_);
}

}  // namespace relief

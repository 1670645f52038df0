#pragma once
// The time a host paces by: the steady clock less the time the process was stopped, and in the
// page less the time its tab was hidden too (shown_clock.h). The pacing tests give a host a
// clock of their own instead, on which time passes only while the host sleeps, so that what the
// host does refresh by refresh can be counted the same on an idle machine and a busy one.

#include <chrono>
#include <cstdint>

namespace relief {

class HostClock {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~HostClock() = default;

    // The time now; any thread may ask.
    virtual Clock::time_point now() const = 0;
    // Returns at the given time or later; false when a signal cut the sleep short, so that the
    // caller can deal with the signal and sleep again.
    virtual bool sleep_until(Clock::time_point when) = 0;
    // How long, in real time, a wait for something outside the program (a terminal taking
    // output) may last before the deadline counts as come: on the steady clock, the time left.
    virtual Clock::duration outside_wait(Clock::time_point deadline) const = 0;
    // The programs' timer (tick_clock.h) on this clock.
    virtual uint32_t ticks() const = 0;
    // The host runs at this moment: called once a frame, so that a clock that leaves out the
    // time the process was stopped knows when it last ran (stop_excluding_clock.h).
    virtual void note_running() {}
};

// The steady clock less the time the process was stopped, whose timer starts with the
// process; one for the whole process.
HostClock& steady_host_clock();

// The process has continued after a stop: for the SIGCONT handler, async-signal-safe.
void steady_host_clock_continued();

}  // namespace relief

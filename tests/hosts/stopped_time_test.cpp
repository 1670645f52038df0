// Time while the process is stopped (Ctrl+Z, SIGSTOP) until it continues is no time at all for
// a run: on a stepping clock, so that the stop is exact and nothing depends on the machine.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "core/program_frame.h"
#include "hosts/clocks/stop_excluding_clock.h"
#include "hosts/clocks/tick_clock.h"
#include "hosts/headless/headless_host.h"
#include "hosts/process/exit_signals.h"
#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

using std::chrono::seconds;
using testing::SteppingClock;

TEST(StopExcludingClock, LeavesTheStopOutOfTimeAndTicks) {
    SteppingClock stepping;
    StopExcludingClock clock(stepping, stepping.start());
    stepping.advance(seconds(1));
    clock.note_running();
    stepping.advance(seconds(3));  // stopped
    clock.continued();
    EXPECT_EQ(clock.now(), stepping.start() + seconds(1));
    EXPECT_EQ(clock.ticks(), ticks_in(seconds(1)));
    // Running again, the clock moves with the one below it.
    stepping.advance(seconds(2));
    clock.note_running();
    EXPECT_EQ(clock.now(), stepping.start() + seconds(3));
    EXPECT_EQ(clock.ticks(), ticks_in(seconds(3)));
    // A sleep is for time on this clock.
    ASSERT_TRUE(clock.sleep_until(stepping.start() + seconds(4)));
    EXPECT_EQ(clock.now(), stepping.start() + seconds(4));
    EXPECT_EQ(stepping.now(), stepping.start() + seconds(7));
}

// The stepping clock, stopped once for a while in the middle of one of the host's sleeps: time
// goes on below, then the process continues.
class StoppedOnce final : public HostClock {
  public:
    StoppedOnce(SteppingClock& clock, int in_sleep, Clock::duration stop)
        : clock_(clock), in_sleep_(in_sleep), stop_(stop) {}
    std::function<void()> continued;

    Clock::time_point now() const override { return clock_.now(); }
    bool sleep_until(Clock::time_point when) override {
        if (++sleeps_ == in_sleep_) {
            clock_.advance(stop_);
            if (continued)
                continued();
        }
        return clock_.sleep_until(when);
    }
    Clock::duration outside_wait(Clock::time_point deadline) const override {
        return clock_.outside_wait(deadline);
    }
    uint32_t ticks() const override { return clock_.ticks(); }

  private:
    SteppingClock& clock_;
    const int in_sleep_;
    const Clock::duration stop_;
    int sleeps_ = 0;
};

// A frame loop as the programs have it, on the headless host held to the display's pace, ended
// by its script after 700 frames: its report.
std::string rate_of_a_run(HostClock& clock) {
    HostOptions options;
    options.pace = Pacing::Display;
    std::string error;
    options.key_script = parse_key_script("700", error);
    HeadlessHost host(options, FrameCapture{}, clock);
    host.set_video_mode(VideoMode::Graphics);
    FrameCounter frames = 0;
    const TickCount start = host.read_ticks();
    do {
        ++frames;
    } while (!host.key_waiting());
    const TickCount end = host.read_ticks();
    host.restore();
    return format_rate("%f", frames, start, end);
}

// A run stopped for five seconds in its middle reports the rate it ran at, the display's.
TEST(StoppedTime, DoesNotCountInTheRate) {
    SteppingClock stepping;
    StoppedOnce stopped(stepping, 350, seconds(5));
    StopExcludingClock clock(stopped, stepping.start());
    stopped.continued = [&clock] { clock.continued(); };
    const double rate = std::stod(rate_of_a_run(clock));
    EXPECT_GT(rate, 69.5);
    EXPECT_LT(rate, 70.7);

    // The same run on a clock that keeps the stop: 701 frames in 15 seconds.
    SteppingClock keeping;
    StoppedOnce kept(keeping, 350, seconds(5));
    EXPECT_LT(std::stod(rate_of_a_run(kept)), 47.0);
}

int continues_seen = 0;

TEST(StoppedTime, TheContinueSignalReachesTheHook) {
    install_exit_signal_handlers();
    call_on_continue([] { ++continues_seen; });
    std::raise(SIGCONT);
    EXPECT_EQ(continues_seen, 1);
    call_on_continue(steady_host_clock_continued);
}

}  // namespace
}  // namespace relief

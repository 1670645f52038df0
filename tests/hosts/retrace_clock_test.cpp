/*
 * Checks a clock's conversions between refresh numbers and times, counted from a given origin:
 * when a refresh starts, which one a time falls in, and when the next begins.
 */
#include "hosts/clocks/retrace_clock.h"

#include <gtest/gtest.h>

namespace relief {
namespace {

using Clock = RetraceClock::Clock;
using std::chrono::nanoseconds;

TEST(RetraceClock, RefreshesFollowThe70HzCadenceWithoutDrift) {
    const Clock::time_point origin{};
    const RetraceClock clock(origin);
    EXPECT_EQ(clock.refresh_start(0), origin);
    EXPECT_EQ(clock.refresh_start(1) - origin, nanoseconds(14'268'124));  // 14268123.1 rounded up
    // Refresh n starts n * 359200 / 25.175 MHz after the origin, to the nanosecond, however
    // far into the run.
    const auto late = clock.refresh_start(70'086) - origin;
    // Adding up 70086 periods already rounded to 14268124 ns would end 60411 ns later than this.
    EXPECT_EQ(late, nanoseconds(999'995'678'253));  // 999.9956782522 s, rounded up
}

TEST(RetraceClock, NextRefreshLetsOneUnderWayPass) {
    const Clock::time_point origin{};
    const RetraceClock clock(origin);
    for (int64_t n : {0, 1, 2, 999, 123456}) {
        const auto start = clock.refresh_start(n);
        EXPECT_EQ(clock.refresh_at(start), n);
        // For n = 0 this is refresh -1: a time before the origin has to round down, not towards
        // zero.
        EXPECT_EQ(clock.refresh_at(start - nanoseconds(1)), n - 1);
        EXPECT_EQ(clock.next_refresh_after(start), clock.refresh_start(n + 1));
        EXPECT_EQ(clock.next_refresh_after(start - nanoseconds(1)), start);
        EXPECT_EQ(clock.next_refresh_after(start + nanoseconds(5'000'000)),
                  clock.refresh_start(n + 1));
    }
}

}  // namespace
}  // namespace relief

#include "hosts/clocks/shown_clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A host that is shown, hidden and shown again: time passes on the clock only while shown, the
// programs' timer with it, and a sleep lasts as long in shown time whatever was hidden before.
TEST(ShownClock, StandsStillWhileHidden) {
    testing::SteppingClock steady;
    HostClock::Clock::duration hidden{};
    bool is_hidden = false;
    ShownClock clock(steady, [&] { return hidden; });
    const auto pass = [&](HostClock::Clock::duration span) {
        steady.advance(span);
        if (is_hidden)
            hidden += span;
    };
    const auto start = clock.now();
    EXPECT_EQ(clock.ticks(), 0u);

    pass(seconds(1));
    EXPECT_EQ(clock.now() - start, seconds(1));
    EXPECT_EQ(clock.ticks(), 18u);

    is_hidden = true;
    pass(seconds(10));
    EXPECT_EQ(clock.now() - start, seconds(1));
    EXPECT_EQ(clock.ticks(), 18u);

    is_hidden = false;
    pass(seconds(9));
    EXPECT_EQ(clock.now() - start, seconds(10));
    EXPECT_EQ(clock.ticks(), 182u);

    ASSERT_TRUE(clock.sleep_until(clock.now() + milliseconds(14)));
    EXPECT_EQ(clock.now() - start, seconds(10) + milliseconds(14));
    EXPECT_EQ(clock.outside_wait(clock.now()), steady.outside_wait(steady.now()));
}

}  // namespace
}  // namespace relief

#include "hosts/clocks/tick_clock.h"

#include <gtest/gtest.h>

namespace relief {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(TickClock, CountsThePcTimerRate) {
    struct Case {
        nanoseconds elapsed;
        uint32_t ticks;
    };
    const Case cases[] = {
        {nanoseconds(0), 0},
        {nanoseconds(-5), 0},
        {nanoseconds(54'925'000), 0},  // one tick is 54.9254 ms
        {nanoseconds(54'926'000), 1},
        {seconds(1), 18},
        {seconds(10), 182},         // 182.065
        {seconds(3600), 65543},     // 65543.4
        {seconds(86400), 1573042},  // a day: no reset at midnight
        // 2^32 ticks take about 7.48 years; the count wraps modulo 2^32 there.
        {seconds(235'902'801), 4'294'967'283u},
        {seconds(235'902'802), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks_in(c.elapsed), c.ticks) << c.elapsed.count();
}

}  // namespace
}  // namespace relief

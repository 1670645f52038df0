// The page host's pacing against a page of the test's own (the calls of page_bridge.h) whose
// timers and turns of the event loop move a clock that otherwise stands still: what the host
// puts on the canvas and how long it waits are counted, whatever the machine is doing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "hosts/clocks/shown_clock.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/web_host.h"
#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// A turn of the browser's event loop, as the clock sees it.
constexpr auto kTurn = std::chrono::microseconds(100);

struct TestPage {
    testing::SteppingClock clock;
    std::vector<int64_t> presented_in;  // the refresh each frame went onto the canvas in
    int refresh_waits = 0;
    int timers = 0;
    int turns = 0;
    // The page as a tab in the background: the next wait comes back only once the page is
    // shown again, this long after.
    std::chrono::steady_clock::duration hidden_during_next_wait{};
    std::chrono::steady_clock::duration hidden{};
};
TestPage* the_page = nullptr;

}  // namespace

namespace page {

void print(const char*, std::size_t) {}
void show_mode(bool) {}
void present(const uint8_t*) {
    the_page->presented_in.push_back(the_page->clock.refresh());
}
int peek_key() {
    return -1;
}
void pop_key() {}
void awaiting_key(bool) {}
void want_pointer(bool) {}
int pointer() {
    return -1;
}
void show_status(const char*, std::size_t) {}
void announce_hold() {}
bool released() {
    return true;
}
void waiting_for_refresh() {
    ++the_page->refresh_waits;
}
double hidden_ms() {
    return Milliseconds(the_page->hidden).count();
}
void sleep_ms(double milliseconds) {
    ++the_page->timers;
    the_page->clock.advance(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        Milliseconds(milliseconds)));
    the_page->clock.advance(the_page->hidden_during_next_wait);
    the_page->hidden += the_page->hidden_during_next_wait;
    the_page->hidden_during_next_wait = {};
}
void yield() {
    ++the_page->turns;
    the_page->clock.advance(kTurn);
}

}  // namespace page

namespace {

class WebHostPacing : public ::testing::Test {
  protected:
    void SetUp() override { the_page = &page; }
    void TearDown() override { the_page = nullptr; }

    std::unique_ptr<WebHost> start(Pacing pace) { return start(pace, page.clock); }
    std::unique_ptr<WebHost> start(Pacing pace, HostClock& clock) {
        HostOptions options;
        options.pace = pace;
        auto host = std::make_unique<WebHost>(options, FrameCapture{}, false, clock);
        host->set_video_mode(VideoMode::Graphics);
        page.presented_in.clear();  // the blank screen of the mode switch
        return host;
    }

    TestPage page;
};

// Paced (the page's default), a program that never waits for the retrace is held at each key
// poll until the next refresh: the frame goes onto the canvas, a timer takes the run to just
// before the refresh, and turns of the event loop to the refresh itself.
TEST_F(WebHostPacing, EachFrameIsShownInARefreshOfItsOwnAndTheRunWakesAtTheNext) {
    const auto host = start(Pacing::Display);
    const RetraceClock retrace(page.clock.start());
    constexpr int kFrames = 30;
    for (int n = 0; n < kFrames; ++n) {
        host->key_waiting();
        // Woken within a turn of the refresh's start, not a timer's slack after it.
        const auto refresh_start = retrace.refresh_start(page.clock.refresh());
        EXPECT_EQ(page.clock.refresh(), n + 1);
        EXPECT_LT(page.clock.now() - refresh_start, kTurn);
    }
    EXPECT_EQ(page.refresh_waits, kFrames);
    EXPECT_EQ(page.timers, kFrames);
    // The first poll has no frame left to show; every later one shows the one before it, in the
    // refresh that frame was finished in.
    ASSERT_EQ(page.presented_in.size(), static_cast<std::size_t>(kFrames - 1));
    for (std::size_t i = 0; i < page.presented_in.size(); ++i)
        EXPECT_EQ(page.presented_in[i], static_cast<int64_t>(i + 1));
}

// Unpaced, the run never waits, but gives the event loop back once 33 ms of frames have passed,
// showing the latest frame then: about 30 a second.
TEST_F(WebHostPacing, AnUnpacedRunShowsTheLatestFrameEveryThirtyThreeMilliseconds) {
    const auto host = start(Pacing::Max);
    constexpr int kFrames = 330;  // 1 ms each
    for (int n = 0; n < kFrames; ++n) {
        page.clock.advance(std::chrono::milliseconds(1));
        host->key_waiting();
    }
    EXPECT_EQ(page.refresh_waits, 0);
    EXPECT_EQ(page.timers, 0);
    EXPECT_EQ(page.turns, kFrames / 33);
    EXPECT_EQ(page.presented_in.size(), static_cast<std::size_t>(kFrames / 33));
}

// A page hidden for 10 s in the middle of a paced run: the run stops with it, and on the page's
// clock (hidden time left out) the program's timer counts the refreshes it was shown in alone.
TEST_F(WebHostPacing, AHiddenPageStopsTheRunInTheProgramsTime) {
    ShownClock shown(page.clock, [this] { return page.hidden; });
    const auto host = start(Pacing::Display, shown);
    const uint32_t first = host->read_ticks();
    constexpr int kFrames = 140;
    for (int n = 0; n < kFrames; ++n) {
        if (n == kFrames / 2)
            page.hidden_during_next_wait = std::chrono::seconds(10);
        host->key_waiting();
    }
    EXPECT_EQ(page.hidden, std::chrono::seconds(10));
    // 140 refreshes of 70.086 Hz are 1.998 s, 36 ticks of the PC's timer; with the 10 s hidden
    // they would be 218.
    EXPECT_EQ(host->read_ticks() - first, 36u);
    EXPECT_EQ(page.refresh_waits, kFrames);
}

}  // namespace
}  // namespace relief

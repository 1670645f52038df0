// The window's sleep between screens: which posts wake it and which sleep a post cuts short.
// The deadlines are either passed already or an hour away, so what a test sees is whether a
// post ends the sleep, however long the machine takes.

#include "hosts/window/frame_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace relief {
namespace {

using Clock = std::chrono::steady_clock;

class FrameMailboxTest : public ::testing::Test {
  protected:
    // The window asleep in refresh 4, having drawn a screen of it: woken by a screen of
    // refresh 5 or later, else until next_refresh while one waits, else until idle.
    void sleep_window(Clock::time_point next_refresh, Clock::time_point idle,
                      int64_t wake_from = 5) {
        window = std::thread([=, this] {
            mailbox.wait(next_refresh, idle, wake_from);
            woke = true;
        });
        while (!mailbox.window_sleeps())
            std::this_thread::yield();
    }
    // Ends the sleep however it stands, and tells whether it ended by itself before.
    bool woke_by_itself() {
        const auto give_up = Clock::now() + std::chrono::seconds(20);
        while (!woke && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool by_itself = woke;
        mailbox.notify();
        window.join();
        return by_itself;
    }
    void TearDown() override {
        if (window.joinable()) {
            mailbox.notify();
            window.join();
        }
    }

    const Clock::time_point passed = Clock::now() - std::chrono::seconds(1);
    const Clock::time_point in_an_hour = Clock::now() + std::chrono::hours(1);
    FrameMailbox mailbox;
    std::thread window;
    std::atomic<bool> woke{false};
};

// A screen finished in the refresh already drawn, with none after it (the last before a key
// wait), is shown when the next refresh starts, not after the longer idle sleep.
TEST_F(FrameMailboxTest, TheLastScreenOfADrawnRefreshEndsTheSleepAtTheNextRefresh) {
    sleep_window(passed, in_an_hour);
    mailbox.post(4);
    EXPECT_TRUE(woke_by_itself());
    EXPECT_EQ(mailbox.posts_that_woke(), 1u);
    EXPECT_TRUE(mailbox.take());
}

// More screens of that refresh only replace the waiting one: the window is woken once, to
// sleep to the next refresh, then once more by the first screen of a later refresh.
TEST_F(FrameMailboxTest, ScreensOfADrawnRefreshWakeTheWindowOnceAtMost) {
    sleep_window(in_an_hour, in_an_hour);
    for (int i = 0; i < 10; ++i)
        mailbox.post(4);
    EXPECT_EQ(mailbox.posts_that_woke(), 1u);
    mailbox.post(5);
    EXPECT_TRUE(woke_by_itself());
    EXPECT_EQ(mailbox.posts_that_woke(), 2u);
    mailbox.post(5);
    EXPECT_EQ(mailbox.posts_that_woke(), 2u) << "a screen woke a window already woken";
}

// A window that shows nothing is woken by no screen, whatever its refresh.
TEST_F(FrameMailboxTest, AHiddenWindowSleepsThroughEveryScreen) {
    sleep_window(passed, in_an_hour, FrameMailbox::kPostsNeverWake);
    mailbox.post(4);
    mailbox.post(100);
    EXPECT_EQ(mailbox.posts_that_woke(), 0u);
}

}  // namespace
}  // namespace relief

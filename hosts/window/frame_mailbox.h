#pragma once
// The hand-over of finished screens from the program's thread to the window's: three buffers
// that change owners by pointer swaps under a short lock, so the program never waits for the
// window and nothing is allocated per frame.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/palette.h"
#include "core/screen.h"
#include "hosts/screen/text_screen.h"

namespace relief {

// One screen as it is to be shown.
struct PostedScreen {
    Screen pixels{};
    Palette palette{};
    TextScreen text;
    bool graphics = false;
};

class FrameMailbox {
  public:
    // Program's side: the buffer to fill, then post() hands it over; the screen it replaces,
    // if the window never took it, comes back as the next buffer to fill.
    PostedScreen& to_fill() { return *filling_; }
    // The screen was finished in the given refresh of the retrace clock. The window is woken
    // only when it waits for a screen of that refresh: one that has shown a screen in this
    // refresh already sleeps on to the next however many come (RELIEF_PACE=max).
    void post(int64_t refresh) {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::swap(filling_, posted_);
            fresh_ = true;
            posted_refresh_ = refresh;
            wake = waiting_ && refresh >= wake_from_;
            waiting_ = waiting_ && !wake;
            posts_that_woke_ += wake ? 1 : 0;
        }
        if (wake)
            wake_.notify_one();
    }
    // How many posts have woken the window.
    uint64_t posts_that_woke() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return posts_that_woke_;
    }

    // Window's side: takes the latest posted screen into shown(), true when there was one.
    bool take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!fresh_)
            return false;
        std::swap(shown_, posted_);
        fresh_ = false;
        return true;
    }
    const PostedScreen& shown() const { return *shown_; }

    // The window's sleep between two turns: until next_refresh when a screen is waiting to be
    // shown already, else until idle_deadline or a screen posted in refresh wake_from or later;
    // and until notify() either way. One wake-up a refresh while screens come.
    template <typename TimePoint>
    void wait(TimePoint next_refresh, TimePoint idle_deadline, int64_t wake_from) {
        std::unique_lock<std::mutex> lock(mutex_);
        const TimePoint deadline = fresh_ ? next_refresh : idle_deadline;
        waiting_ = true;
        wake_from_ = wake_from;
        wake_.wait_until(lock, deadline,
                         [&] { return (fresh_ && posted_refresh_ >= wake_from) || poked_; });
        waiting_ = false;
        poked_ = false;
    }
    // Wakes a waiting window, for something other than a screen.
    void notify() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            poked_ = true;
        }
        wake_.notify_one();
    }

  private:
    PostedScreen buffers_[3];
    PostedScreen* filling_ = &buffers_[0];
    PostedScreen* posted_ = &buffers_[1];
    PostedScreen* shown_ = &buffers_[2];
    bool fresh_ = false;
    bool poked_ = false;
    int64_t posted_refresh_ = 0;
    bool waiting_ = false;  // the window sleeps, to be woken by a post of wake_from_ or later
    int64_t wake_from_ = 0;
    uint64_t posts_that_woke_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace relief

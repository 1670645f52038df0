#pragma once
// The hand-over of finished screens from the program's thread to the window's: three buffers
// that change owners by pointer swaps under a short lock, so the program never waits for the
// window and nothing is allocated per frame.

#include <condition_variable>
#include <cstdint>
#include <limits>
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
    // A wait's wake_from for a window that shows nothing (hidden, closed): no post wakes it.
    static constexpr int64_t kPostsNeverWake = std::numeric_limits<int64_t>::max();

    // Program's side: the buffer to fill, then post() hands it over; the screen it replaces,
    // if the window never took it, comes back as the next buffer to fill.
    PostedScreen& to_fill() { return *filling_; }
    // The screen was finished in the given refresh of the retrace clock. The window is woken
    // when it waits for a screen of that refresh, to show it; one that has shown a screen in
    // this refresh already sleeps on to the start of the next however many come
    // (RELIEF_PACE=max), and is woken only by the first of them if it meant to sleep longer.
    void post(int64_t refresh) {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::swap(filling_, posted_);
            const bool was_fresh = fresh_;
            fresh_ = true;
            posted_refresh_ = refresh;
            const bool ends_wait = waiting_ && refresh >= wake_from_;
            const bool shortens_wait = waiting_ && !was_fresh && wake_from_ != kPostsNeverWake;
            wake = ends_wait || shortens_wait;
            waiting_ = waiting_ && !ends_wait;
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

    // The window's sleep between two turns: until a screen posted in refresh wake_from or
    // later, or notify(); else until next_refresh while a screen is waiting to be shown, which
    // may be posted during the sleep, or until idle_deadline while none is. One wake-up a
    // refresh while screens come, and never a screen left unshown past the next refresh.
    template <typename TimePoint>
    void wait(TimePoint next_refresh, TimePoint idle_deadline, int64_t wake_from) {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_ = true;
        sleeping_ = true;
        wake_from_ = wake_from;
        while (!(fresh_ && posted_refresh_ >= wake_from) && !poked_) {
            const TimePoint deadline = fresh_ ? next_refresh : idle_deadline;
            if (wake_.wait_until(lock, deadline) == std::cv_status::timeout)
                break;
        }
        waiting_ = false;
        sleeping_ = false;
        poked_ = false;
    }
    // Whether the window is inside wait(), for tests that post into its sleep.
    bool window_sleeps() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return sleeping_;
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
    bool sleeping_ = false;  // the window is in wait()
    bool waiting_ = false;   // and is to be woken by a post of wake_from_ or later
    int64_t wake_from_ = 0;
    uint64_t posts_that_woke_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace relief

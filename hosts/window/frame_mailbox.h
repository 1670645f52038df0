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
    // The window is woken only when it waits for a screen: one that has shown a screen in this
    // refresh already sleeps on to the next however many come (RELIEF_PACE=max).
    void post() {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::swap(filling_, posted_);
            fresh_ = true;
            wake = waiting_for_post_;
            waiting_for_post_ = false;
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

    // Waits until the deadline passes, notify() is called, or (when wake_on_post) a screen
    // is posted.
    template <typename TimePoint>
    void wait_until(TimePoint deadline, bool wake_on_post) {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_for_post_ = wake_on_post && !fresh_;
        wake_.wait_until(lock, deadline, [&] { return (wake_on_post && fresh_) || poked_; });
        waiting_for_post_ = false;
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
    bool waiting_for_post_ = false;  // the window waits, and a post is to wake it
    uint64_t posts_that_woke_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace relief

/*
 * Passes a status line between threads under one mutex: post overwrites the stored bytes and marks
 * them fresh, and take builds a title from whichever line was posted last.
 */
#include "hosts/window/window_status.h"

#include <algorithm>

namespace relief {

void WindowStatus::post(std::string_view line) {
    line = line.substr(0, line_.size());
    const std::lock_guard<std::mutex> lock(mutex_);
    std::copy(line.begin(), line.end(), line_.begin());
    length_ = line.size();
    fresh_ = true;
}

bool WindowStatus::take(std::chrono::steady_clock::time_point now, std::string_view own_title,
                        std::string& title) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A line refused for coming too early stays fresh, so a later call still delivers it.
    if (!fresh_ || now - last_set_ < kLeastInterval)
        return false;
    fresh_ = false;
    last_set_ = now;
    title.assign(own_title);
    if (length_ != 0) {
        title += " \xe2\x80\x94 ";
        title.append(line_.data(), length_);
    }
    return true;
}

}  // namespace relief

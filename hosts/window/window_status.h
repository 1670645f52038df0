#pragma once
// The status line a program shows (Platform::show_status), in the window's title after the
// window's own: handed over by the program's thread, which only copies it, and put in the title
// by the window's thread at most four times a second, as a title is read, not watched.

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace relief {

class WindowStatus {
  public:
    static constexpr std::size_t kMaxBytes = 192;
    static constexpr std::chrono::milliseconds kLeastInterval{250};

    // The program's thread: the line as it stands now.
    void post(std::string_view line);
    // The window's thread: true, with the title to set, when the line changed since the title
    // was last set and that was at least kLeastInterval before now.
    bool take(std::chrono::steady_clock::time_point now, std::string_view own_title,
              std::string& title);

  private:
    std::mutex mutex_;
    std::array<char, kMaxBytes> line_{};
    std::size_t length_ = 0;
    bool fresh_ = false;
    std::chrono::steady_clock::time_point last_set_{};
};

}  // namespace relief

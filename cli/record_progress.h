#pragma once
// The progress of a recording on standard error, when that is a terminal: a bar, the frames
// done of the total, and the time left, redrawn at most ten times a second on one line.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace relief::cli {

// A count and its noun, singular for one: "1 refresh", "2 refreshes".
std::string counted(uint64_t count, const char* one, const char* many);

// The line for done of total refreshes after elapsed seconds; no total: the count alone.
std::string progress_line(uint32_t done, std::optional<uint32_t> total, double elapsed_s);

class RecordProgress {
  public:
    RecordProgress(std::FILE* out, bool shown, std::optional<uint32_t> total)
        : out_(out), shown_(shown), total_(total) {}
    ~RecordProgress() { clear(); }

    void update(uint32_t done);
    // Takes the line away, so that what comes next starts on a clean line.
    void clear();

  private:
    using Clock = std::chrono::steady_clock;
    std::FILE* out_ = nullptr;
    bool shown_ = false;
    std::optional<uint32_t> total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_drawn_{};
    bool drawn_ = false;
};

}  // namespace relief::cli

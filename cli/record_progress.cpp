/*
 * Shows a recording's frame count on one terminal line, rewritten in place until clear erases it.
 * update decides whether a redraw is due and progress_line builds the text; start_, last_drawn_
 * and drawn_ carry the pace and the throttle between calls.
 */
#include "cli/record_progress.h"

#include <cmath>

namespace relief::cli {

namespace {

constexpr int kBarWidth = 24;

}  // namespace

std::string counted(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string progress_line(uint32_t done, std::optional<uint32_t> total, double elapsed_s) {
    if (!total) {
        return "recording: " + counted(done, "frame", "frames");
    }
    // A total of zero counts as complete, which avoids 0/0; the cap at 1.0 keeps filled within 24,
    // so the padding count below cannot go negative.
    const double part = *total == 0 ? 1.0 : std::min(1.0, double(done) / double(*total));
    const int filled = static_cast<int>(part * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    char left[32] = "";
    // Until a few frames are in, the pace is not known well enough to say.
    if (done >= 8 && done < *total) {
        // 10 of 40 frames after 5 s: 5 / 10 * 30 = 15 s left.
        const double remaining_s = elapsed_s / done * (*total - done);
        std::snprintf(left, sizeof left, ", %.0f s left", std::ceil(remaining_s));
    }
    char line[160];
    std::snprintf(line, sizeof line, "recording [%s] %u/%u frames%s", bar.c_str(), done, *total,
                  left);
    return line;
}

void RecordProgress::update(uint32_t done) {
    if (!shown_)
        return;
    const Clock::time_point now = Clock::now();
    // The update that reaches the total skips the 100 ms limit, so the final count is drawn.
    if (drawn_ && now - last_drawn_ < std::chrono::milliseconds(100) && (!total_ || done < *total_))
        return;
    const double elapsed_s = std::chrono::duration<double>(now - start_).count();
    std::fprintf(out_, "\r%s\033[K", progress_line(done, total_, elapsed_s).c_str());
    std::fflush(out_);
    last_drawn_ = now;
    drawn_ = true;
}

void RecordProgress::clear() {
    if (!drawn_)
        return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

}  // namespace relief::cli

// The terminal host's pacing on a real pty: on a reader that keeps up, every refresh shows a
// frame; on one that stalls, frames are dropped rather than queued, so when it reads again it
// gets the current picture, not a backlog, and the program's own rate never suffers.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "tests/end_to_end/pty_session.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kFrameStart = "\x1b[?2026h";
constexpr std::string_view kFrameEnd = "\x1b[?2026l";
constexpr double kRefreshHz = 70.086;

// The frames shown in text from position from on, each checked to arrive whole: its start, then
// its end, before the next one starts.
std::size_t whole_frames(std::string_view text, std::size_t from) {
    std::size_t frames = 0;
    std::size_t at = text.find(kFrameStart, from);
    while (at != std::string_view::npos) {
        const std::size_t end = text.find(kFrameEnd, at);
        if (end == std::string_view::npos)
            break;  // the last one is still arriving
        const std::size_t next = text.find(kFrameStart, at + 1);
        EXPECT_TRUE(next == std::string_view::npos || next > end)
            << "a frame started before the one before it ended";
        ++frames;
        at = next;
    }
    return frames;
}

class TerminalPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        std::string error;
        ASSERT_TRUE(pty.open(160, 50, error)) << error;
        pty.start(RELIEF_ONE_BINARY, folder.path(),
                  {{"RELIEF_DISPLAY", "terminal"}, {"COLORTERM", "truecolor"}});
        ASSERT_TRUE(pty.read_until(kFrameEnd, seconds(20))) << pty.output();
    }

    // Frames shown while reading for the given time, against the refreshes in it.
    double frames_per_refresh(milliseconds duration) {
        const std::size_t from = pty.output().size();
        const auto start = Clock::now();
        pty.read_for(duration);
        const double refreshes =
            std::chrono::duration<double>(Clock::now() - start).count() * kRefreshHz;
        return static_cast<double>(whole_frames(pty.output(), from)) / refreshes;
    }

    // Ends the run and gives the rate relief-one reported.
    double reported_rate() {
        pty.type("\r");
        EXPECT_TRUE(pty.read_until("average frames per second: ", seconds(20)));
        pty.type("\r");
        const RunResult result = pty.wait(seconds(20));
        EXPECT_EQ(result.exit_status, 0);
        const std::string& out = pty.output();
        const std::size_t at = out.rfind("average frames per second: ");
        return at == std::string::npos ? 0.0 : std::stod(out.substr(at + 27));
    }

    TempFolder folder;
    PtySession pty;
};

TEST_F(TerminalPacing, AReaderThatKeepsUpIsShownAFrameEveryRefresh) {
    // A 160 x 50 update is far more than a pty takes in one write, so this holds only when the
    // host goes on writing while the program waits for the retrace. The margin is for loaded
    // machines; a host that sends one buffer's worth per frame shows far fewer.
    const double shown = frames_per_refresh(seconds(2));
    EXPECT_GT(shown, 0.8);
    EXPECT_LE(shown, 1.02) << "more frames than refreshes";
    EXPECT_GT(reported_rate(), 60.0);
}

TEST_F(TerminalPacing, AStalledReaderGetsTheCurrentPictureNotABacklog) {
    pty.read_for(milliseconds(300));
    // The terminal stops reading for two seconds: some 140 frames come and go meanwhile.
    std::this_thread::sleep_for(seconds(2));
    // Reading again, it gets what was left in the pty and then one frame per refresh; a queue
    // of the missed frames would arrive many times faster.
    const double shown = frames_per_refresh(milliseconds(500));
    EXPECT_LE(shown, 1.2) << "missed frames were queued and sent late";
    EXPECT_GT(shown, 0.3) << "the picture did not resume";
    // What the terminal could not take cost shown frames only.
    EXPECT_GT(reported_rate(), 60.0);
}

}  // namespace
}  // namespace relief::testing

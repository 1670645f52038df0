// A run that nothing here can show: with a person's keys it is paced as a display would pace it
// and says once that there is no picture; a scripted one runs as fast as the machine allows,
// silently. Counted on a stepping clock, with standard input a terminal of the test's own.

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "hosts/headless/headless_host.h"
#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

using testing::SteppingClock;

// Standard input on the follower side of a pty for as long as it lives, as when a person
// starts the program at a terminal.
class StandardInputOnATerminal {
  public:
    StandardInputOnATerminal() {
        saved_ = ::dup(STDIN_FILENO);
        if (::openpty(&leader_, &follower_, nullptr, nullptr, nullptr) == 0)
            ::dup2(follower_, STDIN_FILENO);
    }
    ~StandardInputOnATerminal() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        ::close(follower_);
        ::close(leader_);
    }
    bool open() const { return leader_ >= 0 && ::isatty(STDIN_FILENO) != 0; }

  private:
    int saved_ = -1;
    int leader_ = -1;
    int follower_ = -1;
};

struct UnseenFrames {
    int sleeps = 0;         // how often the host waited
    int64_t refreshes = 0;  // how many refreshes went by
    std::string told;       // what it said on standard error
};

// Ten frames of a program that waits for the retrace, on a host picked for want of any other.
UnseenFrames ten_frames(const HostOptions& options) {
    SteppingClock clock;
    ::testing::internal::CaptureStderr();
    {
        HeadlessHost host(options, FrameCapture{}, clock);
        host.show_nothing_here();
        host.set_video_mode(VideoMode::Graphics);
        for (int frame = 0; frame < 10; ++frame) {
            host.wait_vertical_retrace();
            host.key_waiting();
        }
        host.restore();
    }
    return {clock.sleeps(), clock.refresh(), ::testing::internal::GetCapturedStderr()};
}

TEST(UnseenRun, APersonsRunIsPacedAndToldThereIsNoPicture) {
    StandardInputOnATerminal terminal;
    ASSERT_TRUE(terminal.open());
    const UnseenFrames run = ten_frames(HostOptions{});
    EXPECT_EQ(run.refreshes, 10);
    EXPECT_EQ(run.told,
              "relief: no picture here (no desktop, and no terminal that draws it); a key ends "
              "the run\n");
}

TEST(UnseenRun, AScriptedRunIsNeitherPacedNorTold) {
    StandardInputOnATerminal terminal;
    ASSERT_TRUE(terminal.open());
    HostOptions options;
    std::string error;
    options.key_script = parse_key_script("100", error);
    const UnseenFrames run = ten_frames(options);
    EXPECT_EQ(run.sleeps, 0);
    EXPECT_EQ(run.refreshes, 0);
    EXPECT_EQ(run.told, "");
}

}  // namespace
}  // namespace relief

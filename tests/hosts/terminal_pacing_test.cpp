// The terminal host's pacing on a real pty, counted refresh by refresh on a clock that moves
// only when the host sleeps: on a reader that keeps up, every refresh shows a frame; on one
// that stalls, frames are dropped rather than queued, so when it reads again it gets the
// current picture, not a backlog, and the program is never held up. (bench/pace_rates.sh
// measures the rates a real run reaches.)

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/palette.h"
#include "core/surface.h"
#include "hosts/terminal/terminal_host.h"
#include "tests/support/stepping_clock.h"

namespace relief::testing {
namespace {

constexpr std::string_view kFrameStart = "\x1b[?2026h";
constexpr std::string_view kFrameEnd = "\x1b[?2026l";

// The frames in text, each checked to arrive whole: its start, then its end, before the next
// one starts. The last one may still be arriving.
std::size_t whole_frames(std::string_view text) {
    std::size_t frames = 0;
    std::size_t at = text.find(kFrameStart);
    while (at != std::string_view::npos) {
        const std::size_t end = text.find(kFrameEnd, at);
        if (end == std::string_view::npos)
            break;
        const std::size_t next = text.find(kFrameStart, at + 1);
        EXPECT_TRUE(next == std::string_view::npos || next > end)
            << "a frame started before the one before it ended";
        ++frames;
        at = next;
    }
    return frames;
}

std::size_t frames_started(std::string_view text) {
    std::size_t frames = 0;
    for (std::size_t at = text.find(kFrameStart); at != std::string_view::npos;
         at = text.find(kFrameStart, at + 1)) {
        ++frames;
    }
    return frames;
}

// The terminal: the master side of a pty, read on a thread of its own as fast as the output
// comes, until told to stall.
class PtyReader {
  public:
    explicit PtyReader(int master) : master_(master), thread_([this] { run(); }) {}
    ~PtyReader() {
        stop_ = true;
        thread_.join();
    }
    PtyReader(const PtyReader&) = delete;
    PtyReader& operator=(const PtyReader&) = delete;

    // Stops reading, and returns once no read is under way.
    void stall() {
        stalled_ = true;
        while (!idle_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void resume() { stalled_ = false; }

    std::string output() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    // Waits until the output holds at least the given number of whole frames; false if it never
    // does (within a limit that only a host that stopped sending reaches).
    bool wait_for_whole_frames(std::size_t count) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (whole_frames(output()) < count) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

  private:
    void run() {
        char buffer[65536];
        while (!stop_) {
            idle_ = stalled_.load();
            if (idle_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            struct pollfd ready {
                master_, POLLIN, 0
            };
            if (::poll(&ready, 1, 1) <= 0)
                continue;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }

    int master_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> idle_{false};
    mutable std::mutex mutex_;
    std::string output_;
    std::thread thread_;
};

// The host in this process, its standard input and output the slave side of a 160 x 50 pty: a
// 160 x 50 update is far more than a pty takes in one write, so a frame gets out whole only
// when the host goes on writing while the program waits for the retrace. The test's own output
// goes to the pty meanwhile too, so what it checks it checks once the run has ended.
class TerminalPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        struct winsize size {};
        size.ws_col = 160;
        size.ws_row = 50;
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        reader_ = std::make_unique<PtyReader>(master_);
        std::fflush(stdout);
        saved_in_ = ::dup(STDIN_FILENO);
        saved_out_ = ::dup(STDOUT_FILENO);
        ::dup2(slave_, STDIN_FILENO);
        ::dup2(slave_, STDOUT_FILENO);
        host_ =
            std::make_unique<TerminalHost>(HostOptions{}, FrameCapture{}, ColourDepth::TrueColour,
                                           TerminalGraphics::Blocks, clock_);
        Palette palette{};
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<uint8_t>(i % 64);
            palette[3 * i + 1] = static_cast<uint8_t>(i / 4);
            palette[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
        }
        host_->upload_palette(palette);
        host_->set_video_mode(VideoMode::Graphics);
    }

    void TearDown() override { end_run(); }

    // Ends the host's run and gives the test its standard streams back; once is enough.
    void end_run() {
        if (!host_)
            return;
        reader_->resume();
        host_->restore();
        host_.reset();
        std::fflush(stdout);
        ::dup2(saved_in_, STDIN_FILENO);
        ::dup2(saved_out_, STDOUT_FILENO);
        ::close(saved_in_);
        ::close(saved_out_);
        ::close(slave_);
        reader_.reset();
        ::close(master_);
    }

    // One frame of the program: every pixel changed since the last, then the key poll, under
    // display pacing (the terminal's default) held until the next refresh.
    void frame() {
        ++frames_;
        uint8_t* screen = host_->video_memory();
        for (std::size_t i = 0; i < kSurfaceBytes; ++i)
            screen[i] = static_cast<uint8_t>(i * 7 + static_cast<std::size_t>(frames_));
        host_->key_waiting();
    }

    SteppingClock clock_;
    int master_ = -1;
    int slave_ = -1;
    int saved_in_ = -1;
    int saved_out_ = -1;
    std::unique_ptr<PtyReader> reader_;
    std::unique_ptr<TerminalHost> host_;
    int frames_ = 0;
};

TEST_F(TerminalPacing, AReaderThatKeepsUpIsShownAFrameEveryRefresh) {
    constexpr int kFrames = 30;
    for (int n = 0; n < kFrames; ++n)
        frame();
    const int64_t refreshes = clock_.refresh();
    // Each poll sent its frame, and the wait for the next refresh got all of it out: every frame
    // but the last, which the next wait would finish, arrives whole.
    const bool arrived = reader_->wait_for_whole_frames(kFrames - 1);
    const std::string out = reader_->output();
    end_run();
    // Each frame was held one refresh, and no more: the terminal never held the program up.
    EXPECT_EQ(refreshes, kFrames);
    EXPECT_TRUE(arrived) << "a frame was not sent whole while the program waited";
    EXPECT_EQ(frames_started(out), static_cast<std::size_t>(kFrames));
    EXPECT_GE(whole_frames(out), static_cast<std::size_t>(kFrames - 1));
}

TEST_F(TerminalPacing, AStalledReaderGetsTheCurrentPictureNotABacklog) {
    constexpr int kBefore = 5;
    constexpr int kStalled = 140;  // two seconds of refreshes
    constexpr int kAfter = 10;
    for (int n = 0; n < kBefore; ++n)
        frame();
    const bool started = reader_->wait_for_whole_frames(kBefore - 1);
    // The terminal stops reading: whatever the host waits for from it now ends at the deadline.
    reader_->stall();
    clock_.stall_outside(true);
    for (int n = 0; n < kStalled; ++n)
        frame();
    const int64_t refreshes_stalled = clock_.refresh();
    reader_->resume();
    clock_.stall_outside(false);
    for (int n = 0; n < kAfter; ++n)
        frame();
    const int64_t refreshes = clock_.refresh();
    const bool resumed = reader_->wait_for_whole_frames(kBefore + kAfter - 1);
    const std::string out = reader_->output();
    end_run();

    ASSERT_TRUE(started);
    // What the terminal could not take cost shown frames only: each frame held one refresh.
    EXPECT_EQ(refreshes_stalled, kBefore + kStalled);
    EXPECT_EQ(refreshes, kBefore + kStalled + kAfter);
    // Reading again, it gets the rest of the frame it stalled in and then one frame per
    // refresh; the frames missed meanwhile were never sent.
    EXPECT_TRUE(resumed) << "the picture did not resume";
    EXPECT_LE(frames_started(out), static_cast<std::size_t>(kBefore + 1 + kAfter))
        << "missed frames were queued and sent late";
    EXPECT_GE(whole_frames(out), static_cast<std::size_t>(kBefore + kAfter - 1));
}

}  // namespace
}  // namespace relief::testing

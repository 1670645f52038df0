// The frame loops allocate nothing: every buffer is a block of the program's set, taken at
// start-up. Global operator new is counted (tests/support/allocation_count), and a platform
// that itself never allocates reads the count at every key poll.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/block_heap.h"
#include "core/platform.h"
#include "core/screen.h"
#include "relief_explore/relief_explore.h"
#include "relief_one/relief_one.h"
#include "relief_three/relief_three.h"
#include "relief_two/relief_two.h"
#include "tests/support/allocation_count.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

// Runs the program with keys that end each timed series after `frames` polls, and notes the
// allocation count at every poll in fixed storage. The keys are Enter, or the codes given.
class CountingPlatform final : public Platform {
  public:
    explicit CountingPlatform(uint32_t frames, std::vector<uint8_t> codes = {})
        : frames_(frames), codes_(std::move(codes)) {
        relief_ = random_relief_file(5);
    }

    static constexpr std::size_t kMaxPolls = 64;
    std::array<uint64_t, kMaxPolls> counts{};
    std::size_t polls = 0;

    void console_print(std::string_view) override {}
    void console_put_char(char) override {}
    bool key_waiting() override {
        if (polls < kMaxPolls)
            counts[polls] = allocations_so_far();
        ++polls;
        return ++since_key_ > frames_;
    }
    uint8_t read_key() override {
        since_key_ = 0;
        return next_code_ < codes_.size() ? codes_[next_code_++] : 13;
    }
    void pause_ms(unsigned) override {}
    [[noreturn]] void exit_program(int) override { std::abort(); }
    uint8_t* alloc_block(uint16_t paragraphs) override {
        return heap_.allocate(std::size_t{paragraphs} * 16);
    }
    void free_block(uint8_t* block) override { heap_.release(block); }
    FileHandle open_read_only(const char*) override { return 3; }
    void read_bytes(FileHandle, uint8_t* destination, std::size_t count) override {
        std::copy(relief_.begin(), relief_.begin() + static_cast<std::ptrdiff_t>(count),
                  destination);
    }
    void close_file(FileHandle) override {}
    void set_video_mode(VideoMode) override { screen_.fill(0); }
    void upload_palette(const Palette&) override {}
    void wait_vertical_retrace() override {}
    uint8_t* video_memory() override { return screen_.data(); }
    TickCount read_ticks() override { return ticks_ += 7; }
    bool has_386() override { return true; }
    void want_pointer(bool) override {}
    std::optional<PointerPosition> pointer() override { return std::nullopt; }
    void show_status(std::string_view) override {}

  private:
    uint32_t frames_;
    std::vector<uint8_t> codes_;
    std::size_t next_code_ = 0;
    uint32_t since_key_ = 0;
    TickCount ticks_ = 0;
    std::vector<uint8_t> relief_;
    BlockHeap heap_;
    Screen screen_{};
};

TEST(FrameLoops, AllocateNothingFromFrameToFrame) {
    struct Case {
        const char* name;
        int (*program)(Platform&);
        std::size_t series;
    };
    for (const Case& c : {Case{"relief-one", relief_one, 1}, Case{"relief-two", relief_two, 2},
                          Case{"relief-three", relief_three, 1}}) {
        SCOPED_TRACE(c.name);
        constexpr uint32_t kFrames = 20;
        CountingPlatform platform(kFrames);
        EXPECT_EQ(c.program(platform), 0);
        ASSERT_EQ(platform.polls, c.series * (kFrames + 1));
        // Within each series, from the first poll to the last.
        for (std::size_t s = 0; s < c.series; ++s) {
            const std::size_t first = s * (kFrames + 1);
            const std::size_t last = first + kFrames;
            EXPECT_EQ(platform.counts[last] - platform.counts[first], 0u) << "series " << s;
        }
    }
}

// The explorer through every view, both ways of comparing, the living relief, paused and
// stepped: its frames allocate nothing either, from the first poll to the last.
TEST(FrameLoops, TheExplorerAllocatesNothingFromFrameToFrame) {
    const std::vector<uint8_t> keys{'v', 'v', 'v', '3', 'v', 'v', 'v', 'c',
                                    'd', 'b', 'p', 'n', '2', 'c', 'b'};
    constexpr uint32_t kFrames = 2;
    CountingPlatform platform(kFrames, keys);
    EXPECT_EQ(relief_explore(platform), 0);
    ASSERT_EQ(platform.polls, (keys.size() + 1) * (kFrames + 1));
    ASSERT_LE(platform.polls, CountingPlatform::kMaxPolls);
    EXPECT_EQ(platform.counts[platform.polls - 1] - platform.counts[0], 0u);
}

}  // namespace
}  // namespace relief::testing

// Whole runs of ReliefTwo against a scripted platform: the keys across the hand-over between its
// two parts. What all three programs share, its transcript and screens among it, is in
// tests/programs/program_runs_test.cpp.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "relief_two/relief_two.h"
#include "tests/support/program_text.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

const std::string kBanner = start_up_text("ReliefTwo - A Second Attemp At Bump Mapping\n");

std::vector<uint8_t> test_relief() {
    return random_relief_file(23);
}

// The frames of each part: the retrace waits between the first and second tick reads, and
// between the third and fourth.
std::pair<int, int> frames_per_part(const Calls& calls) {
    int part = -1;
    std::pair<int, int> frames{0, 0};
    for (const auto& call : calls) {
        if (call.rfind("read_ticks", 0) == 0)
            ++part;
        if (call == "wait_vertical_retrace")
            (part == 0 ? frames.first : frames.second) += 1;
    }
    return frames;
}

TEST(ReliefTwoRun, KeysAcrossTheHandOver) {
    struct Case {
        const char* what;
        std::deque<ScriptedPress> presses;
        int part_one_frames;
        int part_two_frames;
        Calls keys;
    };
    const Case cases[] = {
        {"two quick presses: the second ends part two after one frame",
         {{1, {'a'}}, {0, {'b'}}, {0, {'c'}}},
         2,
         1,
         {"read_key 97", "read_key 98", "read_key 99"}},
        {"an extended key ending part one leaves its scan code to end part two",
         {{3, {0, 0x48}}, {0, {'c'}}},
         4,
         1,
         {"read_key 0", "read_key 72", "read_key 99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        platform.relief_file = test_relief();
        platform.presses = c.presses;
        platform.ticks = {0, 91, 200, 291};
        EXPECT_EQ(relief_two(platform), 0);
        EXPECT_EQ(frames_per_part(platform.calls),
                  std::make_pair(c.part_one_frames, c.part_two_frames));
        EXPECT_EQ(platform.calls_starting("read_key"), c.keys);
        EXPECT_EQ(platform.calls.back(), c.keys.back());
        // Each part's rate comes from its own frame count: 91 ticks make 0.2 per frame.
        const std::string rates =
            "average frames per second for part one: " + std::to_string(0.2 * c.part_one_frames) +
            "\naverage frames per second for part two: " + std::to_string(0.2 * c.part_two_frames);
        EXPECT_EQ(platform.console, kBanner + "...." + rates);
    }
}

TEST(ReliefTwoRun, PartEndingWithinItsFirstTickStillEndsTheRun) {
    ScriptedPlatform platform;
    platform.relief_file = test_relief();
    platform.presses = {{1, {0, 0x48}}, {0, {'z'}}};
    platform.ticks = {0, 91, 300, 300};
    EXPECT_EQ(relief_two(platform), 0);
    EXPECT_EQ(platform.console, kBanner +
                                    "....average frames per second for part one: 0.400000\n"
                                    "average frames per second for part two: not measurable "
                                    "(under one timer tick)");
    EXPECT_EQ(platform.calls.back(), "read_key 122");
}

}  // namespace
}  // namespace relief::testing

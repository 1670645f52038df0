// The three programs run the same ways on the scripted platform, as one table over the programs
// (tests/programs/program_cases.h): a whole run's transcript and screens, the start-up failures,
// a key pressed during start-up, an extended key ending the last series and the palette the
// display receives.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/palette.h"
#include "tests/programs/program_cases.h"
#include "tests/support/compare_screen.h"
#include "tests/support/program_text.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

// A platform with a relief file and each series timed over 91 ticks, so that every frame of a
// series adds 0.2 to its rate.
void script(ScriptedPlatform& platform, const ProgramCase& c, std::deque<ScriptedPress> presses) {
    platform.relief_file = random_relief_file(17);
    platform.presses = std::move(presses);
    for (std::size_t s = 0; s < c.series.size(); ++s) {
        const auto start = static_cast<TickCount>(100 * s);
        platform.ticks.insert(platform.ticks.end(), {start, start + 91});
    }
}

// Everything a run prints whose series ran the given numbers of frames.
std::string console_of_run(const ProgramCase& c, const std::vector<int>& frames) {
    std::string text = start_up_text(c.banner) + std::string(static_cast<std::size_t>(c.dots), '.');
    for (std::size_t s = 0; s < c.series.size(); ++s)
        text += c.series[s].before + std::to_string(0.2 * frames[s]) + c.series[s].after;
    return text;
}

uint32_t total(const std::vector<int>& frames) {
    uint32_t sum = 0;
    for (const int f : frames)
        sum += static_cast<uint32_t>(f);
    return sum;
}

class ProgramRun : public ::testing::TestWithParam<ProgramCase> {};

// Every platform call, in order, of a whole run (program_cases.h describes it).
TEST_P(ProgramRun, FullTranscript) {
    const ProgramCase& c = GetParam();
    std::deque<ScriptedPress> presses;
    std::vector<int> frames;
    for (std::size_t s = 0; s < c.series.size(); ++s) {
        frames.push_back(transcript_frames(s));
        presses.push_back(
            {static_cast<uint32_t>(frames.back() - 1), {static_cast<uint8_t>('1' + s)}});
    }
    presses.push_back({0, {kTranscriptLastKey}});
    ScriptedPlatform platform;
    script(platform, c, presses);
    EXPECT_EQ(c.program(platform), 0);

    EXPECT_EQ(platform.calls, c.transcript);
    EXPECT_EQ(platform.console, console_of_run(c, frames));
    EXPECT_TRUE(platform.presses.empty());
}

// The screen at every frame's key poll against the program's screens rebuilt from its
// kernels. The series run different numbers of frames, so a hand-over between ReliefTwo's
// parts one frame off shows on the frames about it.
TEST_P(ProgramRun, ScreenShowsEachFrame) {
    const ProgramCase& c = GetParam();
    std::deque<ScriptedPress> presses;
    std::vector<int> frames;
    for (std::size_t s = 0; s < c.series.size(); ++s) {
        frames.push_back(3 + static_cast<int>(s));
        presses.push_back({static_cast<uint32_t>(frames.back() - 1), {13}});
    }
    presses.push_back({0, {13}});
    ScriptedPlatform platform;
    script(platform, c, presses);
    platform.keep_frames = true;
    EXPECT_EQ(c.program(platform), 0);

    const std::vector<Screen> expected = c.expected_screens(platform.relief_file.value(), frames);
    ASSERT_EQ(platform.frames.size(), expected.size());
    for (std::size_t f = 0; f < expected.size(); ++f)
        EXPECT_TRUE(compare_screen(platform.frames[f], expected[f])) << "frame " << f;
}

// The key is waiting at the first poll, so the first series runs exactly one frame and counts
// it; a later series runs until its own key.
TEST_P(ProgramRun, KeyPressedDuringStartUpLetsExactlyOneFrameRun) {
    const ProgramCase& c = GetParam();
    std::deque<ScriptedPress> presses{{0, {'a'}}};
    std::vector<int> frames{1};
    Calls keys{"read_key 97"};
    for (std::size_t s = 1; s <= c.series.size(); ++s) {
        const bool last = s == c.series.size();
        const auto key = static_cast<uint8_t>('a' + s);
        presses.push_back({last ? 0u : 2u, {key}});
        if (!last)
            frames.push_back(3);
        keys.push_back("read_key " + std::to_string(key));
    }
    ScriptedPlatform platform;
    script(platform, c, presses);
    EXPECT_EQ(c.program(platform), 0);

    EXPECT_EQ(platform.graphics_polls, total(frames));
    EXPECT_EQ(platform.calls_starting("wait_vertical_retrace").size(),
              c.presents_band ? total(frames) : 0u);
    EXPECT_EQ(platform.calls_starting("read_key"), keys);
    EXPECT_EQ(platform.console, console_of_run(c, frames));
}

// An extended key is two codes: the 0 ends the last series, and the scan code left waiting
// answers the final read at once. Nothing is scripted after it, so a further read would throw.
TEST_P(ProgramRun, ExtendedKeyEndingTheLastSeriesAlsoAnswersTheLastRead) {
    const ProgramCase& c = GetParam();
    std::deque<ScriptedPress> presses;
    std::vector<int> frames;
    Calls keys;
    for (std::size_t s = 0; s + 1 < c.series.size(); ++s) {
        presses.push_back({1, {13}});
        frames.push_back(2);
        keys.push_back("read_key 13");
    }
    presses.push_back({3, {0, 0x48}});
    frames.push_back(4);
    keys.insert(keys.end(), {"read_key 0", "read_key 72"});
    ScriptedPlatform platform;
    script(platform, c, presses);
    EXPECT_EQ(c.program(platform), 0);

    EXPECT_EQ(platform.graphics_polls, total(frames));
    EXPECT_EQ(platform.calls_starting("read_key"), keys);
    EXPECT_EQ(platform.console, console_of_run(c, frames));
    // Shutdown's pause, the reports, then the scan code: no other call comes between.
    const std::size_t tail_size = c.series.size() + 2;
    ASSERT_GE(platform.calls.size(), tail_size);
    const Calls tail(platform.calls.end() - static_cast<std::ptrdiff_t>(tail_size),
                     platform.calls.end());
    EXPECT_EQ(tail.front(), "pause_ms 500");
    for (std::size_t s = 0; s < c.series.size(); ++s)
        EXPECT_EQ(tail[1 + s].rfind("console_print " + std::string(c.series[s].before), 0), 0u);
    EXPECT_EQ(tail.back(), "read_key 72");
}

TEST_P(ProgramRun, DisplayReceivesThePaletteOfItsRowOnce) {
    const ProgramCase& c = GetParam();
    ScriptedPlatform platform;
    script(platform, c, std::deque<ScriptedPress>(c.series.size() + 1, ScriptedPress{0, {13}}));
    EXPECT_EQ(c.program(platform), 0);

    Palette palette{};
    build_palette(c.palette, palette);
    EXPECT_EQ(platform.calls_starting("upload_palette").size(), 1u);
    ASSERT_TRUE(platform.uploaded_palette.has_value());
    EXPECT_EQ(*platform.uploaded_palette, palette);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRun, ::testing::ValuesIn(program_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A start-up failure of one program: block #failing_block cannot be had, or, when 0, the relief
// file cannot be opened.
struct FailureCase {
    const ProgramCase* program = nullptr;
    int failing_block = 0;
};

std::string failure_name(const FailureCase& f) {
    return std::string(f.program->name) + (f.failing_block == 0
                                               ? "_NoReliefFile"
                                               : "_Allocation" + std::to_string(f.failing_block));
}

void PrintTo(const FailureCase& f, std::ostream* out) {
    *out << failure_name(f);
}

// Each program without its relief file, and with each of its blocks failing in turn.
std::vector<FailureCase> failure_cases() {
    std::vector<FailureCase> cases;
    for (const ProgramCase& c : program_cases()) {
        cases.push_back({&c, 0});
        for (std::size_t k = 1; k <= c.blocks.size(); ++k)
            cases.push_back({&c, static_cast<int>(k)});
    }
    return cases;
}

class ProgramStartUpFailure : public ::testing::TestWithParam<FailureCase> {};

// The dots so far, the message, a key and exit status 1; the display is never touched, no later
// block is requested and nothing is freed.
TEST_P(ProgramStartUpFailure, StopsBeforeTheDisplayAndExitsWithOne) {
    const FailureCase& f = GetParam();
    const ProgramCase& c = *f.program;
    ScriptedPlatform platform;
    platform.failing_allocation = f.failing_block;
    if (f.failing_block != 0)
        platform.relief_file = random_relief_file(17);
    platform.presses = {{0, {13}}};
    EXPECT_EQ(run_to_exit(c.program, platform), 1);

    const bool no_file = f.failing_block == 0;
    const std::string message = no_file ? "   *** error, cannot open texture map resource file"
                                        : "   *** sorry, out of memory (allocation #" +
                                              std::to_string(f.failing_block) + ")";
    EXPECT_EQ(platform.console,
              start_up_text(c.banner) +
                  std::string(static_cast<std::size_t>(no_file ? c.dots_before_file : 1), '.') +
                  "\n" + message + "\ninitialization failed. press a key to quit...");
    const std::size_t requested = no_file ? c.blocks.size() : std::size_t(f.failing_block);
    Calls allocations;
    for (std::size_t k = 0; k < requested; ++k)
        allocations.push_back("alloc_block " + std::to_string(c.blocks[k]));
    EXPECT_EQ(platform.calls_starting("alloc_block"), allocations);
    EXPECT_TRUE(platform.calls_starting("set_video_mode").empty());
    EXPECT_TRUE(platform.calls_starting("upload_palette").empty());
    EXPECT_TRUE(platform.calls_starting("free_block").empty());
    ASSERT_GE(platform.calls.size(), 2u);
    EXPECT_EQ(platform.calls[platform.calls.size() - 2], "read_key 13");
    EXPECT_EQ(platform.calls.back(), "exit_program 1");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStartUpFailure, ::testing::ValuesIn(failure_cases()),
                         [](const auto& param_info) { return failure_name(param_info.param); });

}  // namespace
}  // namespace relief::testing

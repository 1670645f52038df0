// The explorer's key table through whole runs on the scripted platform: what each key sequence
// leaves on the status line, which keys end the run, that the pointer is asked for only while
// the picture is up, where the light comes from, and the living relief under each technique.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/light_path.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "relief_explore/relief_explore.h"
#include "relief_explore/technique.h"
#include "relief_two/height_field.h"
#include "relief_two/smooth_heights.h"
#include "tests/relief_explore/explore_run.h"
#include "tests/support/compare_screen.h"

namespace relief::testing {
namespace {

// The status line of the frame after the keys, up to the light.
std::string state_after(const std::string& keys) {
    std::vector<TypedKey> typed_keys;
    for (const char key : keys)
        typed_keys.push_back(typed(0, key));
    typed_keys.push_back(typed(0, kEsc));
    ScriptedPlatform platform = explorer_platform(full_steps_relief(), typed_keys);
    run_explorer(platform);
    // One line a frame, and an empty one at the end.
    EXPECT_EQ(platform.status_lines.size(), keys.size() + 2);
    EXPECT_EQ(platform.status_lines.back(), "");
    const std::string& line = platform.status_lines[platform.status_lines.size() - 2];
    return line.substr(0, line.find(" | "));
}

TEST(ExplorerKeys, EachSequenceLeavesItsStateOnTheStatusLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "1 analytic, lit"},
        {"2", "2 light map, lit"},
        {"3", "3 normal maps, lit"},
        {"x7!", "1 analytic, lit"},  // keys of no meaning change nothing
        {"v", "1 analytic, heights"},
        {"vv", "1 analytic, slopes"},
        {"VVV", "1 analytic, light map"},
        {"vvvv", "1 analytic, palette"},
        {"vvvvv", "1 analytic, lit"},
        {"3vvvv", "3 normal maps, normal map rows 0..99"},
        {"3vvvvv", "3 normal maps, normal map rows 100..199"},
        {"3vvvvvv", "3 normal maps, palette"},
        {"3vvvvvvv", "3 normal maps, lit"},
        {"3vvvvvv2", "2 light map, palette"},  // every technique has one
        {"3vvvv1", "1 analytic, lit"},         // the normal maps are ReliefThree's alone
        {"3vv1", "1 analytic, slopes"},
        {"c", "1 analytic / 2 light map, split"},
        {"cc", "1 analytic / 3 normal maps, split"},
        {"ccc", "1 analytic, lit"},
        {"3c", "3 normal maps / 1 analytic, split"},
        {"c2", "2 light map / 3 normal maps, split"},  // never a technique beside itself
        {"cv", "1 analytic, heights"},
        {"vvC", "1 analytic / 2 light map, split"},
        {"d", "1 analytic / 2 light map, difference"},
        {"dD", "1 analytic / 2 light map, split"},
        {"cd", "1 analytic / 2 light map, difference"},
        {"dc", "1 analytic / 3 normal maps, difference"},
        {"dcc", "1 analytic, lit"},
        {"vd", "1 analytic / 2 light map, difference"},
        {"b", "1 analytic, lit"},
        {"p", "1 analytic, lit, paused"},
        {"pP", "1 analytic, lit"},
        {"n", "1 analytic, lit, paused"},  // a step leaves it paused
        {"nnp", "1 analytic, lit"},
        {"cvp", "1 analytic, heights, paused"},
        {"pc", "1 analytic / 2 light map, split, paused"},
    };
    for (const auto& [keys, state] : cases)
        EXPECT_EQ(state_after(keys), state) << "keys '" << keys << "'";
}

TEST(ExplorerKeys, EscQAndEnterEndTheRunAndItsRateAndLastStatusAreReported) {
    for (const char key : {kEsc, 'q', 'Q', '\r'}) {
        SCOPED_TRACE(static_cast<int>(key));
        ScriptedPlatform platform = explorer_platform(full_steps_relief(), {typed(2, key)});
        run_explorer(platform);
        EXPECT_EQ(platform.frames.size(), 3u);
        const std::size_t rate = platform.console.find("average frames per second: ");
        ASSERT_NE(rate, std::string::npos);
        // Then the last frame's status line, for a host that shows none.
        EXPECT_EQ(platform.console.substr(platform.console.find('\n', rate) + 1),
                  "last status line: " + platform.status_lines[2] + "\n");
    }
}

// The pointer is asked for once the picture is up and given up before it goes; the programs'
// frame around it is theirs: the banner, the dots, every block freed.
TEST(ExplorerKeys, ThePointerIsWantedOnlyWhileThePictureIsUp) {
    ScriptedPlatform platform = explorer_platform(full_steps_relief(), {typed(1, kEsc)});
    run_explorer(platform);
    const auto at = [&](const std::string& call) {
        return std::find(platform.calls.begin(), platform.calls.end(), call) -
               platform.calls.begin();
    };
    EXPECT_LT(at("set_video_mode 13h"), at("want_pointer yes"));
    EXPECT_LT(at("want_pointer yes"), at("key_waiting no"));
    EXPECT_LT(at("want_pointer no"), at("set_video_mode 03h"));
    EXPECT_EQ(platform.calls_starting("want_pointer").size(), 2u);
    EXPECT_EQ(platform.calls_starting("alloc_block").size(), 9u);
    EXPECT_EQ(platform.blocks_freed.size(), 9u);
    EXPECT_EQ(platform.console.find("ReliefExplore - "), 0u);
    EXPECT_NE(platform.console.find("initializing please wait...."), std::string::npos);
}

// The light's place and what put it there: the technique's own path, first position and all,
// the pointer while it is over the picture, the path again when it leaves, and the hold.
TEST(ExplorerKeys, TheLightComesFromThePathThePointerOrTheHold) {
    ScriptedPlatform platform = explorer_platform(
        full_steps_relief(), {typed(0, '2'), typed(2, ' '), typed(0, ' '), typed(0, kEsc)},
        {{2, PointerPosition{10, 20}}, {3, std::nullopt}, {5, PointerPosition{300, 190}}});
    run_explorer(platform);
    const auto light_of = [&](std::size_t frame) {
        const std::string& line = platform.status_lines[frame];
        const std::size_t at = line.find("| light ");
        return line.substr(at + 8, line.find(" |", at + 1) - at - 8);
    };
    // Path A starts at (288, 101), path B at (262, 136); the light is 2 and 1 columns left of
    // ReliefOne's, 1 row up for ReliefOne. Path B's next: (261, 137).
    EXPECT_EQ(light_of(0), "286,100 path");
    EXPECT_EQ(light_of(1), "261,136 path");
    EXPECT_EQ(light_of(2), "10,20 pointer");
    EXPECT_EQ(light_of(3), "260,137 path");
    EXPECT_EQ(light_of(4), "260,137 held");  // Space at the end of frame 3
    EXPECT_EQ(light_of(5), "300,190 pointer");
}

// One frame of ReliefTwo's second part on the relief, for its light at kernel.
void living_step(TestSurface& relief, LightPos kernel) {
    TestSurface smoothed;
    for (const BlobPoint& blob : blob_positions(kernel))
        stamp_blob(BumpMap{relief.data()}, blob.column, blob.row, 255);
    smooth_heights_scalar(ConstBumpMap{relief.data()}, FrameBuffer{smoothed.data()});
    std::memcpy(relief.data(), smoothed.data(), kSurfaceBytes);
}

std::vector<uint8_t> bytes_of(const TestSurface& relief) {
    return {relief.data(), relief.data() + kSurfaceBytes};
}

// ReliefTwo's second part, with the light under the pointer, under each technique; off, the
// relief is the one loaded again.
TEST(ExplorerKeys, TheLivingRelief) {
    const std::vector<uint8_t> loaded = bundled_relief();
    // Off the path's box: the blobs go where ReliefTwo's light at (57, 151) would put them.
    const PointerPosition at{5, 190};
    constexpr int kLivingFrames = 4;
    for (const Technique technique : {Technique::One, Technique::Two, Technique::Three}) {
        SCOPED_TRACE(technique_index(technique) + 1);
        std::vector<TypedKey> keys{typed(0, static_cast<char>('1' + technique_index(technique))),
                                   typed(0, 'b'), typed(kLivingFrames - 1, 'b'), typed(0, kEsc)};
        ScriptedPlatform platform = explorer_platform(loaded, keys, {{0, at}});
        run_explorer(platform);
        ASSERT_EQ(platform.frames.size(), 2u + kLivingFrames + 1);

        TestSurface relief;
        load_relief(loaded, relief);
        for (int frame = 2; frame < 2 + kLivingFrames; ++frame) {
            living_step(relief, {57, 151});
            ProgramScreens moved(bytes_of(relief));
            EXPECT_TRUE(compare_screen(platform.frames[static_cast<std::size_t>(frame)],
                                       moved.lit(technique, {at.x, at.y})))
                << "frame " << frame;
        }
        ProgramScreens as_loaded(loaded);
        EXPECT_TRUE(compare_screen(platform.frames.back(), as_loaded.lit(technique, {at.x, at.y})));
    }
}

// P stops the light's path and the living relief: the frames stand still, lit as ReliefThree
// shows the relief as it was; each N moves both one frame on and stops again; P lets them go.
TEST(ExplorerKeys, PauseHoldsThePathAndTheLivingReliefAndEachStepMovesThemOneFrame) {
    const std::vector<uint8_t> loaded = bundled_relief();
    ScriptedPlatform platform =
        explorer_platform(loaded, {typed(0, '3'), typed(0, 'b'), typed(0, 'p'), typed(2, 'n'),
                                   typed(0, 'n'), typed(0, 'p'), typed(0, kEsc)});
    run_explorer(platform);
    ASSERT_EQ(platform.frames.size(), 9u);
    // Path B's lights, one a frame that moves: frame 1 has the first, 2 the next, 3..5 stand
    // still, 6 and 7 are a step each and 8 runs again.
    LightPath path = LightPath::start(LightPathVariant::B);
    TrigTables tables;
    build_trig_tables(tables);
    std::vector<LightPos> kernel;
    for (int i = 0; i < 5; ++i)
        kernel.push_back(next_light_pos(path, tables));
    const std::size_t path_index[] = {0, 0, 1, 1, 1, 1, 2, 3, 4};  // frame 0 is ReliefOne's
    const std::size_t living_steps[] = {0, 0, 1, 1, 1, 1, 2, 3, 4};

    TestSurface relief;
    load_relief(loaded, relief);
    std::size_t steps = 0;
    for (std::size_t frame = 1; frame < platform.frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const LightPos light = kernel[path_index[frame]];
        for (; steps < living_steps[frame]; ++steps)
            living_step(relief, light);
        const LightPos spot = spot_of_kernel_light(Technique::Three, light);
        EXPECT_TRUE(compare_screen(platform.frames[frame],
                                   ProgramScreens(bytes_of(relief)).lit(Technique::Three, spot)));
        const std::string& line = platform.status_lines[frame];
        EXPECT_NE(line.find("| light " + std::to_string(spot.x) + "," + std::to_string(spot.y) +
                            " path |"),
                  std::string::npos)
            << line;
        const bool paused = frame >= 3 && frame <= 7;
        EXPECT_EQ(line.find("3 normal maps, lit, paused |") == 0, paused) << line;
    }
}

// A clock that moves 100 ms each time it is read: every part times 100000 us.
class SlowStopwatch final : public Stopwatch {
  public:
    int64_t now_ns() override { return now_ += 100'000'000; }

  private:
    int64_t now_ = 0;
};

// The living relief's costs: its step's while it runs, with the normal maps' building again
// only while ReliefThree is shown, and none while it is paused (frame 4 on).
TEST(ExplorerKeys, TheLivingReliefsCostsAreTimedWhileItRuns) {
    ScriptedPlatform platform = explorer_platform(
        full_steps_relief(), {typed(0, 'b'), typed(1, '3'), typed(0, 'p'), typed(2, kEsc)});
    SlowStopwatch stopwatch;
    ASSERT_EQ(relief_explore(platform, stopwatch), 0);
    const std::vector<std::string>& lines = platform.status_lines;
    ASSERT_EQ(lines.size(), 8u);
    const auto ends = [&](std::size_t frame, const std::string& end) {
        const std::string& line = lines[frame];
        EXPECT_TRUE(line.size() >= end.size() &&
                    line.compare(line.size() - end.size(), end.size(), end) == 0)
            << "frame " << frame << ": " << line;
    };
    ends(0, "| 100000 us = 1.0 copies");
    ends(1, "| 100000 us = 1.0 copies | living relief 100000 us");
    ends(2, "| 100000 us = 1.0 copies | living relief 100000 us");
    ends(3, "| 100000 us = 1.0 copies | living relief 100000 us, normal maps 100000 us");
    for (const std::size_t frame : {4, 5, 6})
        ends(frame, "| 100000 us = 1.0 copies | living relief");
}

}  // namespace
}  // namespace relief::testing

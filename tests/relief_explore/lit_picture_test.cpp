// The explorer's lit picture is its technique's program's screen, byte for byte, for the light
// anywhere: under the pointer at the corners and edges, and moved off the screen by the arrows,
// on the bundled relief and on one of full steps; and the light means one place for all three.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/palette.h"
#include "core/surface.h"
#include "relief_explore/relief_explore.h"
#include "tests/relief_explore/explore_run.h"
#include "tests/support/compare_screen.h"

namespace relief::testing {
namespace {

// One frame of a plan: the pointer moving there from this frame on, and a key read at its end.
struct PlanStep {
    std::optional<PointerPosition> pointer;
    std::vector<uint8_t> key;
};

// Where the light is in each frame of the plan, as the key table says: under the pointer,
// or held from Space on and moved 4 pixels by each arrow, to 128 pixels off the screen at most.
std::vector<LightPos> spots_of(const std::vector<PlanStep>& plan) {
    std::vector<LightPos> spots;
    LightPos pointer{};
    bool held = false;
    LightPos held_at{};
    for (const PlanStep& step : plan) {
        if (step.pointer)
            pointer = {step.pointer->x, step.pointer->y};
        const LightPos spot = held ? held_at : pointer;
        spots.push_back(spot);
        if (step.key == std::vector<uint8_t>{' '}) {
            held = !held;
            held_at = spot;
        } else if (step.key.size() == 2) {
            const int dx = step.key[1] == kLeftArrow ? -4 : step.key[1] == kRightArrow ? 4 : 0;
            const int dy = step.key[1] == kUpArrow ? -4 : step.key[1] == kDownArrow ? 4 : 0;
            const LightPos from = held ? held_at : spot;
            held = true;
            held_at = {static_cast<int16_t>(std::clamp(from.x + dx, -128, 447)),
                       static_cast<int16_t>(std::clamp(from.y + dy, -128, 327))};
        }
    }
    return spots;
}

// The corners, the edges and the middle under the pointer; then, held, off the screen past
// each corner, up to where the arrows stop.
std::vector<PlanStep> positions_plan() {
    std::vector<PlanStep> plan;
    for (const PointerPosition p : {PointerPosition{0, 0},
                                    {319, 0},
                                    {0, 199},
                                    {319, 199},
                                    {160, 0},
                                    {0, 100},
                                    {319, 100},
                                    {160, 199},
                                    {160, 100},
                                    {1, 1},
                                    {318, 198},
                                    {57, 151}}) {
        plan.push_back({p, {}});
    }
    const auto arrows = [&plan](uint8_t scan, int count) {
        for (int i = 0; i < count; ++i)
            plan.push_back({std::nullopt, {0, scan}});
    };
    plan.push_back({PointerPosition{0, 0}, {' '}});
    arrows(kLeftArrow, 33);  // the last one meets the limit
    arrows(kUpArrow, 6);
    plan.push_back({PointerPosition{319, 199}, {' '}});  // let go: the pointer's again
    plan.push_back({std::nullopt, {' '}});
    arrows(kRightArrow, 8);
    arrows(kDownArrow, 40);
    plan.push_back({std::nullopt, {}});
    return plan;
}

struct Relief {
    const char* name;
    std::vector<uint8_t> (*bytes)();
};

TEST(ExplorerLitPicture, IsTheTechniquesProgramScreenForTheLightAnywhere) {
    const std::vector<PlanStep> plan = positions_plan();
    const std::vector<LightPos> spots = spots_of(plan);
    ASSERT_EQ(spots.back().x, 351);
    ASSERT_EQ(spots.back().y, 327);
    for (const Relief relief :
         {Relief{"bundled", bundled_relief}, {"full steps", full_steps_relief}}) {
        const std::vector<uint8_t> bytes = relief.bytes();
        ProgramScreens expected(bytes);
        for (const Technique technique : {Technique::One, Technique::Two, Technique::Three}) {
            SCOPED_TRACE(std::string(relief.name) + " relief, technique " +
                         std::to_string(technique_index(technique) + 1));
            // The technique's key ends frame 0; the plan runs from frame 1.
            std::vector<TypedKey> keys{
                typed(0, static_cast<char>('1' + technique_index(technique)))};
            std::map<uint32_t, std::optional<PointerPosition>> pointer;
            uint32_t last_key_frame = 0;
            for (std::size_t i = 0; i < plan.size(); ++i) {
                const auto frame = static_cast<uint32_t>(i + 1);
                if (plan[i].pointer)
                    pointer[frame] = plan[i].pointer;
                if (!plan[i].key.empty()) {
                    keys.push_back({frame - last_key_frame - 1, plan[i].key});
                    last_key_frame = frame;
                }
            }
            // Esc ends the plan's last frame.
            keys.push_back(typed(static_cast<uint32_t>(plan.size()) - last_key_frame - 1, kEsc));
            ScriptedPlatform platform = explorer_platform(bytes, keys, pointer);
            run_explorer(platform);
            ASSERT_EQ(platform.frames.size(), plan.size() + 1);
            Palette palette{};
            build_palette(own_palette(technique), palette);
            EXPECT_EQ(platform.uploaded_palette, palette);
            for (std::size_t i = 0; i < plan.size(); ++i) {
                const LightPos spot = spots[i];
                ASSERT_TRUE(compare_screen(platform.frames[i + 1], expected.lit(technique, spot)))
                    << "light at " << spot.x << "," << spot.y << " (frame " << i + 1 << ")";
            }
        }
    }
}

// On level ground each technique's brightest pixels are centred on the pointer's pixel, within
// half a pixel (the light map's brightest cells are four, around its centre point): the light
// means the same place on the screen for all three.
TEST(ExplorerLitPicture, LevelGroundIsBrightestUnderThePointerInEveryTechnique) {
    const std::vector<uint8_t> level(kSurfaceBytes, 90);
    for (const Technique technique : {Technique::One, Technique::Two, Technique::Three}) {
        SCOPED_TRACE(technique_index(technique) + 1);
        const PointerPosition at{200, 60};
        ScriptedPlatform platform = explorer_platform(
            level, {typed(0, static_cast<char>('1' + technique_index(technique))), typed(0, kEsc)},
            {{0, at}});
        run_explorer(platform);
        const Screen& frame = platform.frames.back();
        const uint8_t brightest = *std::max_element(frame.begin(), frame.end());
        double rows = 0;
        double columns = 0;
        int count = 0;
        for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
            if (frame[static_cast<std::size_t>(p)] == brightest) {
                rows += p / kSurfaceWidth;
                columns += p % kSurfaceWidth;
                ++count;
            }
        }
        EXPECT_NEAR(rows / count, at.y, 0.5);
        EXPECT_NEAR(columns / count, at.x, 0.5);
    }
}

}  // namespace
}  // namespace relief::testing

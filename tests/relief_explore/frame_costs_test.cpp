// What the frames cost: medians over the last second of each part, the rate, and the status
// line that says them, on times the test gives.

#include "relief_explore/frame_costs.h"

#include <gtest/gtest.h>

#include "relief_explore/status_line.h"

namespace relief {
namespace {

constexpr int64_t kMs = 1'000'000;

FrameSample sample_at(int64_t at_ns, int64_t kernel_ns, int64_t copy_ns) {
    FrameSample sample;
    sample.at_ns = at_ns;
    sample.kernel_ns[0] = kernel_ns;
    sample.copy_ns = copy_ns;
    return sample;
}

TEST(FrameCosts, MediansOfTheLastSecondAndTheRateItsFramesCameAt) {
    FrameCosts costs;
    EXPECT_EQ(costs.summary(0).kernel_ns[0], std::nullopt);
    EXPECT_EQ(costs.summary(0).frames_per_second, std::nullopt);
    // An old frame, far slower, and then five a tenth of a second apart.
    costs.add(sample_at(0, 900'000, 9'000));
    const int64_t kernels[] = {400, 100, 500, 300, 200};
    for (int i = 0; i < 5; ++i)
        costs.add(sample_at(2000 * kMs + i * 100 * kMs, kernels[i], 40));
    const CostSummary summary = costs.summary(2400 * kMs);
    EXPECT_EQ(summary.kernel_ns[0], 300);
    EXPECT_EQ(summary.kernel_ns[1], std::nullopt);  // never ran
    EXPECT_EQ(summary.copy_ns, 40);
    EXPECT_EQ(summary.relief_ns, std::nullopt);
    ASSERT_TRUE(summary.frames_per_second.has_value());
    EXPECT_DOUBLE_EQ(*summary.frames_per_second, 10.0);
    // Of an even count the lower middle one; later, the first frames have left the window.
    costs.add(sample_at(2500 * kMs, 350, 40));
    EXPECT_EQ(costs.summary(2500 * kMs).kernel_ns[0], 300);
    EXPECT_EQ(costs.summary(3350 * kMs).kernel_ns[0], 200);
}

TEST(FrameCosts, ARateAboveItsCapacityIsJudgedByTheLatestFrames) {
    FrameCosts costs;
    for (int i = 0; i < 1000; ++i)
        costs.add(sample_at(i * kMs / 2, i, 1));
    const CostSummary summary = costs.summary(500 * kMs);
    EXPECT_NEAR(*summary.frames_per_second, 2000.0, 1e-6);
    // The latest 256: kernels 744..999.
    EXPECT_EQ(summary.kernel_ns[0], 744 + 127);
}

TEST(StatusLine, SaysTheStateTheLightAndTheCosts) {
    CostSummary costs;
    costs.kernel_ns = {412'000, 300'000, std::nullopt};
    costs.copy_ns = 100'000;
    costs.relief_ns = 51'000;
    costs.frames_per_second = 70.086;
    StatusLine line;
    ExplorerState state;
    line.format(state, {160, 100}, LightSource::Pointer, costs);
    EXPECT_EQ(line.text(),
              "1 analytic, lit | light 160,100 pointer | 412 us = 4.1 copies | 70.1 fps");
    state.compared = Technique::Two;
    state.living = true;
    line.format(state, {-12, 327}, LightSource::Held, costs);
    EXPECT_EQ(line.text(),
              "1 analytic / 2 light map, split | light -12,327 held | 412 / 300 us = 4.1 / 3.0 "
              "copies | living relief 51 us | 70.1 fps");
    // Paused, the living relief runs no more, whatever its last second says; ReliefThree's
    // normal maps are built again after each of its steps, which the line gives while
    // ReliefThree is shown.
    state.compared = Technique::Three;
    state.paused = true;
    costs.normal_map_ns = 20'000;
    line.format(state, {1, 2}, LightSource::Path, costs);
    EXPECT_EQ(line.text(),
              "1 analytic / 3 normal maps, split, paused | light 1,2 path | 412 us = 4.1 copies | "
              "living relief | 70.1 fps");
    state.paused = false;
    line.format(state, {1, 2}, LightSource::Path, costs);
    EXPECT_NE(line.text().find("| living relief 51 us, normal maps 20 us |"),
              std::string_view::npos)
        << line.text();
    line.format(ExplorerState{}, {0, 0}, LightSource::Path, CostSummary{});
    EXPECT_EQ(line.text(), "1 analytic, lit | light 0,0 path");
}

}  // namespace
}  // namespace relief

// The bundled relief has detail everywhere: no patch of the screen is flat, and it holds full
// 0-to-255 steps.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/surface.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

TEST(DefaultRelief, EveryPatchHasSlopeAndTheFullStepsAreThere) {
    const std::vector<uint8_t> heights = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    ASSERT_EQ(heights.size(), kSurfaceBytes);
    // 16 x 13 pixels is about 16 x 16 on the 4:3 screen. A patch is flat when more than a quarter
    // of it is level with both its right and lower neighbours and its heights span less than 32
    // (the bars of full steps are level on top, but span 0..255).
    for (int top = 0; top + 13 <= kSurfaceHeight - 1; top += 13) {
        for (int left = 0; left + 16 <= kSurfaceWidth - 1; left += 16) {
            int level = 0;
            uint8_t low = 255, high = 0;
            for (int r = top; r < top + 13; ++r) {
                for (int c = left; c < left + 16; ++c) {
                    const int p = surface_offset(r, c);
                    level += heights[p] == heights[p + 1] && heights[p] == heights[p + 320];
                    low = std::min(low, heights[p]);
                    high = std::max(high, heights[p]);
                }
            }
            EXPECT_FALSE(level > 16 * 13 / 4 && high - low < 32)
                << "a flat patch at column " << left << ", row " << top;
        }
    }
    bool full_step = false;
    for (std::size_t p = 0; p + 1 < heights.size(); ++p)
        full_step = full_step || (heights[p] == 0 && heights[p + 1] == 255);
    EXPECT_TRUE(full_step);
}

}  // namespace
}  // namespace relief::testing

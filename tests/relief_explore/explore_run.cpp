/*
 * Builds the inputs and expected results for the explorer tests. Reliefs and typed keys go into a
 * scripted platform, the explorer runs on it, and the frames the platform keeps can then be
 * compared with screens drawn directly by the three techniques' scalar kernels. Those screens come
 * from tables built once per relief, so a test that changes its relief needs a new ProgramScreens.
 */
#include "tests/relief_explore/explore_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/light_map.h"
#include "relief_explore/relief_explore.h"
#include "relief_one/render_analytic.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "relief_two/render_with_light_map.h"
#include "tests/support/files.h"

namespace relief::testing {

std::vector<uint8_t> bundled_relief() {
    std::vector<uint8_t> bytes = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    EXPECT_EQ(bytes.size(), kSurfaceBytes);
    // A wrong size is only recorded as a failure above, so the bytes are cut or zero-filled here
    // to give callers a full surface either way.
    bytes.resize(kSurfaceBytes);
    return bytes;
}

std::vector<uint8_t> full_steps_relief() {
    std::vector<uint8_t> bytes = random_relief_file(777);
    // The low bit picks the height: 7 becomes 255 and 8 becomes 0, so neighbours are either level
    // or a full step apart.
    for (uint8_t& b : bytes)
        b = (b & 1) != 0 ? 255 : 0;
    return bytes;
}

TypedKey typed(uint32_t frames, char c) {
    return {frames, {static_cast<uint8_t>(c)}};
}

TypedKey arrow(uint32_t frames, uint8_t scan) {
    return {frames, {0, scan}};
}

ScriptedPlatform explorer_platform(const std::vector<uint8_t>& relief, std::vector<TypedKey> keys,
                                   std::map<uint32_t, std::optional<PointerPosition>> pointer) {
    ScriptedPlatform platform;
    platform.relief_file = relief;
    platform.keep_frames = true;
    platform.pointer_moves = std::move(pointer);
    for (const TypedKey& key : keys)
        platform.presses.push_back({key.frames, key.codes});
    return platform;
}

void run_explorer(ScriptedPlatform& platform) {
    // A failed ASSERT leaves only this function; the calling test carries on, so it must check the
    // frame count before indexing frames.
    ASSERT_EQ(relief_explore(platform), 0);
    ASSERT_EQ(platform.mode, VideoMode::Text);
}

ProgramScreens::ProgramScreens(const std::vector<uint8_t>& relief) {
    load_relief(relief, relief_);
    light_map_ = heap_.allocate(kLightMapBytes);
    build_light_map(LightMap{light_map_});
    upper_ = heap_.allocate(kSurfaceBytes);
    lower_ = heap_.allocate(kSurfaceBytes);
    // Needs relief_ loaded. Each half has its own block, and the second starts at
    // kLowerHalfFirstPixel.
    build_normal_map(ConstBumpMap{relief_.data()}, 0, NormalMapHalf{upper_});
    build_normal_map(ConstBumpMap{relief_.data()}, kLowerHalfFirstPixel, NormalMapHalf{lower_});
}

Screen ProgramScreens::lit(Technique technique, LightPos spot) {
    Screen screen{};
    frame_.fill(0);
    const ConstBumpMap bump{relief_.data()};
    const FrameBuffer frame{frame_.data()};
    // The programs present rows 5..194 of their frame buffers.
    const auto present = [&] {
        // Rows outside the copied 190 stay zero from the screen's initialisation.
        std::memcpy(screen.data() + surface_offset(5, 0), frame_.data() + surface_offset(5, 0),
                    static_cast<std::size_t>(surface_offset(190, 0)));
    };
    switch (technique) {
        case Technique::One:
            // The kernel's light is offset from the spot: spot (286, 100) is passed as (288, 101).
            render_analytic_scalar(
                bump, {static_cast<int16_t>(spot.x + 2), static_cast<int16_t>(spot.y + 1)}, frame);
            present();
            break;
        case Technique::Two:
            render_with_light_map_scalar(bump, ConstLightMap{light_map_},
                                         static_cast<int16_t>(spot.x + 1), spot.y, frame);
            present();
            break;
        case Technique::Three:
            // Draws straight into screen, so neither frame_ nor present is used.
            render_paired_scalar(NormalMap{ConstNormalMapHalf{upper_}, ConstNormalMapHalf{lower_}},
                                 ConstLightMap{light_map_}, static_cast<int16_t>(spot.x + 1),
                                 spot.y, VideoMemory{screen});
            break;
    }
    return screen;
}

}  // namespace relief::testing

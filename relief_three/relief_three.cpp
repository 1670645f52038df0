#include "relief_three/relief_three.h"

#include <array>

#include "core/frame.h"
#include "core/light_map.h"
#include "core/light_path.h"
#include "core/palette.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"

namespace relief {

int relief_three(Platform& platform) {
    print_banner(platform, "ReliefThree - A Third Attemp At Bump Mapping\n");

    // #1 the relief, #2 and #3 the normal map's halves, #4 the light map.
    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kSurfaceParagraphs,
                      kLightMapParagraphs};
    TrigTables tables;
    Palette palette{};
    const std::array<StartUpStage, 3> stages{
        [&] {
            load_bump_map(platform, buffers.block(1));
            build_normal_map(buffers.block(1), 0, buffers.block(2));
            build_normal_map(buffers.block(1), kLowerHalfFirstPixel, buffers.block(3));
        },
        [&] {
            build_palette(kReliefThreePalette, palette);
            build_light_map(buffers.block(4));
        },
        // No frame buffer: every frame is drawn straight into video memory.
        [&] { start_display(platform, nullptr, palette); },
    };
    start_up(platform, buffers, tables, stages);
    const NormalMap normal_map{buffers.block(2), buffers.block(3)};
    const uint8_t* const light_map = buffers.block(4);
    uint8_t* const screen = platform.video_memory();

    LightPath path = LightPath::start(LightPathVariant::B);
    FrameCounter frames = 0;
    const TickCount start = platform.read_ticks();
    do {
        const LightPos light = next_light_pos(path, tables);
        render_paired(normal_map, light_map, light.x, light.y, screen);
        ++frames;
    } while (!platform.key_waiting());
    // This program takes the key before the end tick, so reading it falls inside the timing.
    platform.read_key();
    const TickCount end = platform.read_ticks();

    shut_down(platform, buffers);
    report_rate(platform, "average frames per second: %f", frames, start, end);
    platform.read_key();
    return 0;
}

}  // namespace relief

/*
 * Runs the first renderer from start-up to shutdown. The start-up stages fill the palette and
 * relief, then start the display with that palette, so their order matters. Each frame takes the
 * next light position, lights the relief into an off-screen buffer and presents that buffer after
 * the vertical retrace.
 */
#include "relief_one/relief_one.h"

#include <array>

#include "core/light_path.h"
#include "core/palette.h"
#include "core/program_frame.h"
#include "core/surfaces.h"
#include "relief_one/render_analytic.h"

namespace relief {

int relief_one(Platform& platform) {
    print_banner(platform, "ReliefOne - A First Attemp At Bump Mapping\n");

    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs};
    TrigTables tables;
    Palette palette{};
    const std::array<StartUpStage, 2> stages{
        [&] {
            build_palette(kReliefOnePalette, palette);
            load_bump_map(platform, BumpMap{buffers.block(ReliefOneBlock::BumpMap)});
        },
        [&] {
            start_display(platform, FrameBuffer{buffers.block(ReliefOneBlock::FrameBuffer)},
                          palette);
        },
    };
    start_up(platform, buffers, tables, stages);
    const FrameBuffer frame_buffer{buffers.block(ReliefOneBlock::FrameBuffer)};
    const ConstBumpMap bump_map{buffers.block(ReliefOneBlock::BumpMap)};
    const VideoMemory screen{platform.video_memory()};

    LightPath path = LightPath::start(LightPathVariant::A);
    FrameCounter frames = 0;
    const TickCount start = platform.read_ticks();
    // The test comes last, so at least one frame is counted even if a key is already waiting.
    do {
        const LightPos light = next_light_pos(path, tables);
        render_analytic(bump_map, light, frame_buffer);
        platform.wait_vertical_retrace();
        present_band(frame_buffer, screen);
        ++frames;
    } while (!platform.key_waiting());
    const TickCount end = platform.read_ticks();
    // Takes the key that ended the loop; left waiting, it would satisfy the later read that holds
    // the report.
    platform.read_key();

    shut_down(platform, buffers);
    report_rate(platform, "average frames per second: %f\n", frames, start, end);
    platform.read_key();
    return 0;
}

}  // namespace relief

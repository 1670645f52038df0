/*
 * Runs the third renderer from start-up to shutdown, moving the slope work out of the frame loop.
 * Start-up loads the relief and derives both normal-map halves from it, then builds the light map
 * and its folded quadrant, and last starts the display. After that a frame needs only the normal
 * map, the light map and a new light position, and the relief itself is not passed to the
 * renderer.
 */
#include "relief_three/relief_three.h"

#include <array>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/palette.h"
#include "core/program_frame.h"
#include "core/surfaces.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"

namespace relief {

int relief_three(Platform& platform) {
    print_banner(platform, "ReliefThree - A Third Attemp At Bump Mapping\n");

    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kSurfaceParagraphs,
                      kLightMapParagraphs};
    TrigTables tables;
    Palette palette{};
    // The light map's folded quadrant, which the vector renderer reads, made with the map.
    LightQuadrantCells quadrant;
    const std::array<StartUpStage, 3> stages{
        [&] {
            const BumpMap bump_map{buffers.block(ReliefThreeBlock::BumpMap)};
            // Must come before both normal-map calls, which read these heights, the lower half's
            // first row also reaching back into row 99.
            load_bump_map(platform, bump_map);
            build_normal_map(bump_map, 0,
                             NormalMapHalf{buffers.block(ReliefThreeBlock::NormalMapUpper)});
            build_normal_map(bump_map, kLowerHalfFirstPixel,
                             NormalMapHalf{buffers.block(ReliefThreeBlock::NormalMapLower)});
        },
        [&] {
            build_palette(kReliefThreePalette, palette);
            const LightMap light_map{buffers.block(ReliefThreeBlock::LightMap)};
            build_light_map(light_map);
            // Folding reads the finished cells, so it follows the build; a later change to the map
            // would need a new fold, or the plain and vector renderers would disagree.
            fold_light_map(light_map, quadrant.view());
        },
        // No frame buffer: every frame is drawn straight into video memory.
        [&] { start_display(platform, FrameBuffer{}, palette); },
    };
    start_up(platform, buffers, tables, stages);
    const NormalMap normal_map{
        ConstNormalMapHalf{buffers.block(ReliefThreeBlock::NormalMapUpper)},
        ConstNormalMapHalf{buffers.block(ReliefThreeBlock::NormalMapLower)},
    };
    // Carries both forms of the map, as the plain renderer reads the full one and the vector
    // renderer the quadrant. The quadrant is a view of the local above, which must outlive the
    // loop.
    const FoldedLightMap light_map{ConstLightMap{buffers.block(ReliefThreeBlock::LightMap)},
                                   quadrant.view()};
    const VideoMemory screen{platform.video_memory()};

    LightPath path = LightPath::start(LightPathVariant::B);
    FrameCounter frames = 0;
    const TickCount start = platform.read_ticks();
    do {
        const LightPos light = next_light_pos(path, tables);
        // Draws with no wait for the retrace, so the frame rate is not tied to the display's.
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

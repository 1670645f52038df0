#include "relief_two/relief_two.h"

#include <array>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/palette.h"
#include "core/program_frame.h"
#include "core/surfaces.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"

namespace relief {

namespace {

// The height every blob is stamped with; the smoothing never gives more than 254, so a fresh
// stamp is never rendered as it is.
constexpr uint8_t kBlobHeight = 255;

// The frame count and the two ticks of one timed part, reported at the end of the run.
struct TimedPart {
    FrameCounter frames = 0;
    TickCount start = 0;
    TickCount end = 0;
};

}  // namespace

int relief_two(Platform& platform) {
    print_banner(platform, "ReliefTwo - A Second Attemp At Bump Mapping\n");

    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kLightMapParagraphs};
    TrigTables tables;
    Palette palette{};
    // The light map's folded quadrant, which the vector renderers read, made with the map.
    LightQuadrantCells quadrant;
    const std::array<StartUpStage, 3> stages{
        [&] {
            const LightMap light_map{buffers.block(ReliefTwoBlock::LightMap)};
            build_light_map(light_map);
            fold_light_map(light_map, quadrant.view());
        },
        [&] {
            build_palette(kReliefTwoPalette, palette);
            load_bump_map(platform, BumpMap{buffers.block(ReliefTwoBlock::BumpMap)});
        },
        [&] {
            start_display(platform, FrameBuffer{buffers.block(ReliefTwoBlock::FrameBuffer)},
                          palette);
        },
    };
    start_up(platform, buffers, tables, stages);
    const FrameBuffer frame_buffer{buffers.block(ReliefTwoBlock::FrameBuffer)};
    const BumpMap bump_map{buffers.block(ReliefTwoBlock::BumpMap)};
    const FoldedLightMap light_map{ConstLightMap{buffers.block(ReliefTwoBlock::LightMap)},
                                   quadrant.view()};
    const VideoMemory screen{platform.video_memory()};

    // One light path for both parts: part two goes on from where part one stopped.
    LightPath path = LightPath::start(LightPathVariant::B);

    // Part one: the relief as loaded, lit from the moving light.
    TimedPart part_one;
    part_one.start = platform.read_ticks();
    do {
        const LightPos light = next_light_pos(path, tables);
        render_with_light_map(bump_map, light_map, light.x, light.y, frame_buffer);
        platform.wait_vertical_retrace();
        present_band(frame_buffer, screen);
        ++part_one.frames;
    } while (!platform.key_waiting());
    part_one.end = platform.read_ticks();
    // One key only: a second code already waiting (an extended key's scan code) ends part two
    // after its first frame.
    platform.read_key();

    // Part two: blobs follow the light and the whole field is smoothed and decays every frame.
    // The frame buffer holds the smoothed field until it is copied back, then the picture. The
    // three whole passes measured no slower than one row-by-row pass of all three (relief-bench's
    // part-two frame on an AMD EPYC, whose second-level cache holds all three blocks): the one
    // pass took about 5 % longer on AVX2 and SSE4, and on AVX-512 the two were within 4 %, inside
    // the run's spread.
    TimedPart part_two;
    part_two.start = platform.read_ticks();
    do {
        const LightPos light = next_light_pos(path, tables);
        for (const BlobPoint& blob : blob_positions(light))
            stamp_blob(bump_map, blob.column, blob.row, kBlobHeight);
        smooth_heights(bump_map, frame_buffer);
        copy_surface(frame_buffer, bump_map);
        render_with_light_map(bump_map, light_map, light.x, light.y, frame_buffer);
        platform.wait_vertical_retrace();
        present_band(frame_buffer, screen);
        ++part_two.frames;
    } while (!platform.key_waiting());
    part_two.end = platform.read_ticks();
    platform.read_key();

    shut_down(platform, buffers);
    report_rate(platform, "average frames per second for part one: %f\n", part_one.frames,
                part_one.start, part_one.end);
    report_rate(platform, "average frames per second for part two: %f", part_two.frames,
                part_two.start, part_two.end);
    platform.read_key();
    return 0;
}

}  // namespace relief

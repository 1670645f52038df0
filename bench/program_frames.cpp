/*
 * Draws a full light cycle with the renderer of the chosen program and expands that program's
 * palette to RGB. The tables of all three renderers are prepared on every call, whichever is
 * chosen: relief into bump map, light map into its folded quadrant, bump map into the two normal
 * map halves. The frames are returned by value and do not depend on those blocks afterwards.
 */
#include "bench/program_frames.h"

#include <algorithm>

#include "bench/bench_fixtures.h"
#include "core/light_map.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_one/render_analytic.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "relief_two/render_with_light_map.h"

namespace relief::bench {

std::vector<Screen> program_frames(Program program) {
    const Block bump(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    const Block upper(kSurfaceBytes);
    const Block lower(kSurfaceBytes);
    const std::vector<uint8_t> relief = relief_bytes(ReliefKind::Bundled);
    std::copy(relief.begin(), relief.end(), bump.data());
    const ConstBumpMap bump_map{bump.data()};
    const LightMap light_map{cells.data()};
    build_light_map(light_map);
    // Being static, the quadrant is shared by all calls and refilled by each, so two calls must
    // not overlap. The fold below reads the light map, which therefore has to be built first.
    static LightQuadrantCells quadrant;
    fold_light_map(light_map, quadrant.view());
    const FoldedLightMap folded{light_map, ConstLightQuadrant{quadrant.bytes.data()}};
    build_normal_map(bump_map, 0, NormalMapHalf{upper.data()});
    // The second half starts at its own first pixel but is stored from the beginning of its own
    // block.
    build_normal_map(bump_map, kLowerHalfFirstPixel, NormalMapHalf{lower.data()});
    const NormalMap normal_map{ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};

    std::vector<Screen> frames;
    const auto variant = program == Program::One ? LightPathVariant::A : LightPathVariant::B;
    for (const LightPos light : light_cycle(variant)) {
        // The frame is drawn straight into the vector's new element; the reference is not used
        // after the next emplace_back, which may move the elements.
        Screen& screen = frames.emplace_back();
        if (program == Program::One)
            render_analytic(bump_map, light, FrameBuffer{screen.data()});
        if (program == Program::Two)
            render_with_light_map(bump_map, folded, light.x, light.y, FrameBuffer{screen.data()});
        if (program == Program::Three)
            render_paired(normal_map, folded, light.x, light.y, VideoMemory{screen});
    }
    return frames;
}

std::array<Rgb, 256> program_colours(Program program) {
    const PaletteParams params = program == Program::One   ? kReliefOnePalette
                                 : program == Program::Two ? kReliefTwoPalette
                                                           : kReliefThreePalette;
    Palette palette{};
    build_palette(params, palette);
    return expand_palette(palette);
}

}  // namespace relief::bench

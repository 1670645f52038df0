/*
 * Runs the explorer from start-up to the closing rate report. One ExplorerState steers each frame:
 * it decides where the light is, whether the relief moves, which kernels run, and which palette
 * and view go to the screen. A frame first changes the relief, then renders from it, then waits
 * for the retrace and draws, and at most one key at its end alters the state for the next frame.
 * The costs are gathered along the way and handed to the status line.
 */
#include "relief_explore/relief_explore.h"

#include <array>
#include <cstring>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/program_frame.h"
#include "core/surfaces.h"
#include "relief_explore/explorer_buffers.h"
#include "relief_explore/explorer_keys.h"
#include "relief_explore/explorer_palettes.h"
#include "relief_explore/frame_costs.h"
#include "relief_explore/lit_pictures.h"
#include "relief_explore/living_relief.h"
#include "relief_explore/status_line.h"
#include "relief_explore/technique.h"
#include "relief_explore/views.h"

namespace relief {

const char* const kExplorerKeysHelp =
    "  1 2 3    the technique: ReliefOne's analytic light, ReliefTwo's light map,\n"
    "           ReliefThree's normal maps and paired renderer, each in its colours\n"
    "  V        the next view: lit, heights, slopes (horizontal red, vertical green),\n"
    "           the light map with the cells the light reads, ReliefThree's normal maps,\n"
    "           the technique's palette (index 0 on the left, 255 on the right)\n"
    "  C        split down the middle with the next technique, then the one after, then off\n"
    "  D        where the two of the split differ, or back to the split\n"
    "  B        the living relief: ReliefTwo's blobs stamped and smoothed every frame\n"
    "  Space    hold the light where it is, or let it go\n"
    "  P        pause the light's path and the living relief, or let them go on\n"
    "  N        one frame on, then paused\n"
    "  arrows   move the light 4 pixels and hold it there\n"
    "  Esc Q    end (Enter too)\n"
    "The light follows the pointer over the picture, and each technique's own path when the\n"
    "pointer is elsewhere. The status line gives the technique, the view, the light (the\n"
    "screen pixel level ground shows brightest) and what placed it, and this machine's\n"
    "kernel time per frame: the median of the last second, in microseconds (us) and as a\n"
    "multiple of a 64000-byte copy timed beside it; with the living relief, its step's time\n"
    "(and under 3 the normal maps' building again); and the frame rate.\n";

namespace {

// The palette the state's screen is drawn for.
Palette palette_for(const ExplorerState& state, const ExplorerPalettes& palettes) {
    // The choices here mirror those of draw_view, and the two have to stay in step: a view drawn
    // with another view's palette shows the wrong colours. The difference is tested before the
    // plain split, because both have a compared technique; without one, the difference flag has no
    // effect.
    switch (state.view) {
        case View::Lit:
            if (state.compared && state.difference)
                return palettes.difference;
            if (state.compared)
                return palettes.split(state.technique, *state.compared);
            return palettes.of(state.technique);
        case View::Heights:
            return palettes.heights;
        case View::Slopes:
            return palettes.slopes;
        case View::Map:
            return palettes.light_map(state.technique);
        case View::NormalUpper:
        case View::NormalLower:
            return palettes.normal_bytes;
        case View::PaletteRamp:
            break;
    }
    // The palette ramp shows the technique's own colours, so it shares the palette of a single lit
    // picture.
    return palettes.of(state.technique);
}

void draw_view(const ExplorerState& state, const ExplorerBuffers& buffers, LightPos light,
               VideoMemory screen) {
    const Technique technique = state.technique;
    switch (state.view) {
        case View::Lit:
            if (state.compared && state.difference) {
                show_difference(technique, buffers.picture(technique), *state.compared,
                                buffers.picture(*state.compared), screen);
            } else if (state.compared) {
                show_split(technique, buffers.picture(technique), *state.compared,
                           buffers.picture(*state.compared), screen);
            } else {
                show_picture(technique, buffers.picture(technique), screen);
            }
            break;
        case View::Heights:
            show_heights(buffers.relief, screen);
            break;
        case View::Slopes:
            show_slopes(technique, buffers.relief, buffers.normal_map(), screen);
            break;
        case View::Map:
            // The light is held as a screen pixel, while the window of cells is worked out from
            // the light the kernel is given, hence the conversion.
            show_light_map(technique, buffers.light_map.map,
                           light_window(technique, kernel_light(technique, light)), screen);
            break;
        case View::NormalUpper:
            show_normal_block(buffers.upper, screen);
            break;
        case View::NormalLower:
            show_normal_block(buffers.lower, screen);
            break;
        case View::PaletteRamp:
            show_palette_ramp(screen);
            break;
    }
}

// The nanoseconds fn takes.
template <class Fn>
int64_t timed(Stopwatch& stopwatch, Fn&& fn) {
    // Only the difference of two readings counts, so the clock may start from any point.
    const int64_t start = stopwatch.now_ns();
    fn();
    return stopwatch.now_ns() - start;
}

}  // namespace

int relief_explore(Platform& platform) {
    return relief_explore(platform, steady_stopwatch());
}

int relief_explore(Platform& platform, Stopwatch& stopwatch) {
    print_banner(platform, "ReliefExplore - three ways of bump mapping, lit where you point\n");

    BufferSet buffers = explorer_buffer_set();
    TrigTables tables;
    ExplorerPalettes palettes;
    LightQuadrantCells quadrant;
    // The stages depend on their order: the last one shows a palette that the second builds.
    // Within the first, the relief is copied from the loaded block before the normal map is built
    // from it, and within the second the light map is built before it is folded into the quadrant
    // cells.
    const std::array<StartUpStage, 3> stages{
        [&] {
            const BumpMap loaded{buffers.block(ExploreBlock::Loaded)};
            load_bump_map(platform, loaded);
            std::memcpy(buffers.block(ExploreBlock::Relief), loaded.data(), kSurfaceBytes);
            build_explorer_normal_map(ExplorerBuffers::of(buffers, quadrant.view()));
        },
        [&] {
            palettes = ExplorerPalettes::build();
            const LightMap light_map{buffers.block(ExploreBlock::Spot)};
            build_light_map(light_map);
            fold_light_map(light_map, quadrant.view());
        },
        [&] { start_display(platform, FrameBuffer{}, palettes.of(Technique::One)); },
    };
    start_up(platform, buffers, tables, stages);
    const ExplorerBuffers views = ExplorerBuffers::of(buffers, quadrant.view());
    const VideoMemory screen{platform.video_memory()};
    platform.want_pointer(true);

    ExplorerState state;
    // Each path goes on from where it stopped when the light comes back to it.
    std::array<LightPath, 2> paths{LightPath::start(LightPathVariant::A),
                                   LightPath::start(LightPathVariant::B)};
    // Where each path's light was last, for the frames the path stands still.
    std::array<std::optional<LightPos>, 2> path_lights{};
    // Matches the palette the last start-up stage gave the display, so the first frame uploads one
    // only if it needs another.
    Palette uploaded = palettes.of(Technique::One);
    // Remembers the previous frame's setting, so that the loop notices the one frame on which the
    // living relief has been switched off.
    bool was_living = false;
    FrameCosts costs;
    StatusLine status;
    FrameCounter frames = 0;
    const TickCount start = platform.read_ticks();
    do {
        // Paused, the path and the living relief stand still but for a step's one frame.
        const bool moves = !state.paused || state.step;
        // Cleared as soon as it is read, so a step lets a single frame move and the next one
        // stands still again.
        state.step = false;
        LightPos light{};
        LightSource source = LightSource::Path;
        // A held light wins over the pointer, and the pointer over the path. The path is not
        // advanced while either of the others places the light.
        if (state.held) {
            light = state.held_at;
            source = LightSource::Held;
        } else if (const std::optional<PointerPosition> pointer = platform.pointer()) {
            light = {pointer->x, pointer->y};
            source = LightSource::Pointer;
        } else {
            const std::size_t which = own_path(state.technique) == LightPathVariant::A ? 0 : 1;
            std::optional<LightPos>& last = path_lights[which];
            // A paused path still has to take one step if it has never given a light, for instance
            // when the pause began under technique 1 and technique 2 is then chosen; otherwise
            // there would be no position to show.
            if (moves || !last)
                last = next_light_pos(paths[which], tables);
            // Paths give the light as a kernel takes it, whereas the rest of the frame works with
            // the screen pixel. Under ReliefOne a path light of 162,101 becomes the pixel 160,100,
            // and render_picture adds the offset again.
            light = spot_of_kernel_light(state.technique, *last);
        }

        // Parts that do not run this frame stay nullopt, so they add no zero times to the medians.
        FrameSample sample;
        sample.at_ns = stopwatch.now_ns();
        if (state.living && moves) {
            // The relief moves before any kernel runs, so the pictures of this frame show the new
            // heights. The normal map is built again under every technique, not just ReliefThree,
            // since the normal map views read it too and a change of technique must find it up to
            // date.
            sample.relief_ns = timed(stopwatch, [&] { step_living_relief(views, light); });
            sample.normal_map_ns = timed(stopwatch, [&] { build_explorer_normal_map(views); });
        } else if (!state.living && was_living) {
            // Runs once, on the first frame after the living relief is switched off, and even
            // while paused. A living relief that is merely paused takes neither branch and keeps
            // its present shape.
            restore_loaded_relief(views);
        }
        was_living = state.living;
        // The kernels run whatever the view is, so the status line has times for them even while
        // heights or palettes are shown. The second entry is empty unless the screen is split.
        for (const std::optional<Technique> technique :
             {std::optional<Technique>(state.technique), state.compared}) {
            if (!technique)
                continue;
            sample.kernel_ns[static_cast<std::size_t>(technique_index(*technique))] =
                timed(stopwatch, [&] { render_picture(*technique, views, light); });
        }
        // The copy is timed on its second run, with both blocks in the cache, so that the unit
        // stays the same whatever ran before it.
        const auto copy = [&] {
            // Scratch is free to be overwritten here: a step of the living relief has already
            // copied its result back.
            std::memcpy(views.scratch.data(), views.relief.data(), kSurfaceBytes);
        };
        copy();
        sample.copy_ns = timed(stopwatch, copy);
        costs.add(sample);

        // The wait lies outside the timed parts, so it lengthens the frame and lowers the frame
        // rate but does not count as kernel time. The palette and the picture follow it directly,
        // so that they change together.
        platform.wait_vertical_retrace();
        const Palette wanted = palette_for(state, palettes);
        // Most frames keep the palette of the one before, and the upload is then skipped.
        if (wanted != uploaded) {
            platform.upload_palette(wanted);
            uploaded = wanted;
        }
        draw_view(state, views, light, screen);
        ++frames;
        // This frame's sample has been added by now, and no key has been applied yet, so the line
        // describes the picture just drawn.
        status.format(state, light, source, costs.summary(stopwatch.now_ns()));
        platform.show_status(status.text());

        // One key a frame, so that each shows at least once.
        if (platform.key_waiting()) {
            // A first code of 0 announces a key that has a scan code instead, such as an arrow.
            // The second read must take it at once, or the next frame would treat it as a key of
            // its own.
            ExplorerKey key{platform.read_key(), 0};
            if (key.code == 0)
                key.scan = platform.read_key();
            // The light just shown is passed along, so that a key can start from where the light
            // is now.
            apply_key(state, key, light);
        }
    } while (!state.ended);
    // Read before anything is shut down, so the average covers the frame loop alone.
    const TickCount end = platform.read_ticks();
    platform.want_pointer(false);
    platform.show_status("");

    shut_down(platform, buffers);
    report_rate(platform, "average frames per second: %f\n", frames, start, end);
    // The costs stay readable after the picture has gone, and where no status line shows.
    platform.console_print("last status line: ");
    platform.console_print(status.text());
    platform.console_print("\n");
    return 0;
}

}  // namespace relief

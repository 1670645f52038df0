// relief-bench: each per-frame kernel on every path this processor has, on the bundled relief and
// on a random one, at the light positions of the programs' own paths, each beside its floor
// (bench/floor_loops.h) timed in the same iterations (bench/paired_baseline.h); after the usual
// report the table gives each row's kernel / floor with its spread, under a description of the
// machine. The start-up work, done once per run, is timed too, for its absolute time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_fixtures.h"
#include "bench/floor_loops.h"
#include "bench/paired_baseline.h"
#include "bench/ratio_reporter.h"
#include "core/light_map.h"
#include "core/palette.h"
#include "core/screen.h"
#include "core/simd_dispatch.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "core/trig_tables.h"
#include "relief_one/render_analytic.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"

namespace relief::bench {

namespace {

void copy_relief(ReliefKind kind, const Block& block) {
    const std::vector<uint8_t> bytes = relief_bytes(kind);
    std::copy(bytes.begin(), bytes.end(), block.data());
}

// The floors' own inputs and outputs, apart from the kernels': a floor never changes what its
// kernel works on, and what the floors read does not change their time. The three surfaces sit at
// fixed distances in one block, half a page apart modulo 4096, so that no store of a floor's can
// seem to alias a load of the next few (4K aliasing) wherever the heap put the block: separate
// blocks made a floor's time vary by a fifth from one run to the next.
class Floors {
  public:
    Floors() {
        const std::vector<uint8_t> relief = relief_bytes(ReliefKind::Random);
        std::copy(relief.begin(), relief.end(), source());
    }

    void stencil() const { stencil_only(source(), stencilled()); }
    void copy() const { std::memcpy(copied(), stencilled(), kSurfaceBytes); }
    void lookups(int first_row, int end_row) const {
        lookups_only(offsets_, ConstLightQuadrant{quadrant_.bytes.data()}, stencilled(), first_row,
                     end_row);
    }

  private:
    // Room for a surface and the zero margin the stencil reads past it, a whole number of pages
    // and a half.
    static constexpr std::size_t kStride = 16 * 4096 + 2048;
    static_assert(kStride >= kSurfaceBytes + 2 * kBlockMargin);

    uint8_t* source() const { return block_.data(); }
    uint8_t* stencilled() const { return block_.data() + kStride; }
    uint8_t* copied() const { return block_.data() + 2 * kStride; }

    Block block_{2 * kStride + kSurfaceBytes};
    LightQuadrantCells quadrant_;
    std::vector<uint16_t> offsets_ = row_of_quadrant_offsets();
};

// Times draw(light) once an iteration, the light stepping through every position of a path's
// cycle as the programs' frames do, and floor() after it.
template <class Draw, class Floor>
void over_light_cycle(benchmark::State& state, LightPathVariant variant, Draw draw, Floor floor) {
    const std::vector<LightPos> lights = light_cycle(variant);
    std::size_t next = 0;
    time_with_floor(
        state,
        [&] {
            draw(lights[next]);
            next = (next + 1) % lights.size();
        },
        floor);
}

void bench_render_analytic(benchmark::State& state, ReliefKind kind, SimdTarget target) {
    use_simd_target(target);
    const Block bump(kSurfaceBytes);
    const Block frame(kSurfaceBytes);
    copy_relief(kind, bump);
    const ConstBumpMap bump_map{bump.data()};
    const FrameBuffer frame_buffer{frame.data()};
    const Floors floors;
    over_light_cycle(
        state, LightPathVariant::A,
        [&](LightPos light) { render_analytic(bump_map, light, frame_buffer); },
        [&] { floors.stencil(); });
}

void bench_render_paired(benchmark::State& state, ReliefKind kind, SimdTarget target) {
    use_simd_target(target);
    const Block bump(kSurfaceBytes);
    const Block upper(kSurfaceBytes);
    const Block lower(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    alignas(64) Screen screen{};
    copy_relief(kind, bump);
    build_normal_map(ConstBumpMap{bump.data()}, 0, NormalMapHalf{upper.data()});
    build_normal_map(ConstBumpMap{bump.data()}, kLowerHalfFirstPixel, NormalMapHalf{lower.data()});
    const LightMap light_map{cells.data()};
    build_light_map(light_map);
    LightQuadrantCells quadrant;
    fold_light_map(light_map, quadrant.view());
    const NormalMap normal_map{ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};
    const VideoMemory video_memory{screen};
    const Floors floors;
    over_light_cycle(
        state, LightPathVariant::B,
        [&](LightPos light) {
            render_paired(normal_map, {light_map, quadrant.view()}, light.x, light.y, video_memory);
        },
        [&] { floors.lookups(kFirstPairedRow, kEndPairedRow); });
}

void bench_render_with_light_map(benchmark::State& state, ReliefKind kind, SimdTarget target) {
    use_simd_target(target);
    const Block bump(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    const Block frame(kSurfaceBytes);
    copy_relief(kind, bump);
    const ConstBumpMap bump_map{bump.data()};
    const LightMap light_map{cells.data()};
    const FrameBuffer frame_buffer{frame.data()};
    build_light_map(light_map);
    LightQuadrantCells quadrant;
    fold_light_map(light_map, quadrant.view());
    const Floors floors;
    over_light_cycle(
        state, LightPathVariant::B,
        [&](LightPos light) {
            render_with_light_map(bump_map, {light_map, quadrant.view()}, light.x, light.y,
                                  frame_buffer);
        },
        [&] { floors.lookups(0, kSurfaceHeight); });
}

// The field is refreshed from the relief outside the timing now and then, so that it does not
// decay to all zeros over the run.
void bench_smooth_and_copy(benchmark::State& state, ReliefKind kind, SimdTarget target) {
    use_simd_target(target);
    const Block bump(kSurfaceBytes);
    const Block frame(kSurfaceBytes);
    const std::vector<uint8_t> relief = relief_bytes(kind);
    const BumpMap bump_map{bump.data()};
    const FrameBuffer frame_buffer{frame.data()};
    int frames = 0;
    const Floors floors;
    time_with_floor(
        state,
        [&] {
            smooth_heights(bump_map, frame_buffer);
            copy_surface(frame_buffer, bump_map);
        },
        [&] {
            floors.stencil();
            floors.copy();
        },
        [&] {
            if (frames++ % 64 == 0)
                std::copy(relief.begin(), relief.end(), bump.data());
        });
}

// Whole frames of ReliefTwo's part two as it runs them: six stamps, then the smoothing, the copy
// back and the render as three passes. Every cycle of the light path starts again from the relief
// (outside the timing), so every timed frame is one of part two's first 256 on that relief, not a
// field long since decayed to the blobs alone. The floor is its passes' floors; the stamps, a few
// hundred bytes, have none.
void bench_relief_two_frame(benchmark::State& state, ReliefKind kind, SimdTarget target) {
    use_simd_target(target);
    const Block bump(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    const Block frame(kSurfaceBytes);
    const std::vector<uint8_t> relief = relief_bytes(kind);
    const BumpMap bump_map{bump.data()};
    const LightMap light_map{cells.data()};
    const FrameBuffer frame_buffer{frame.data()};
    build_light_map(light_map);
    LightQuadrantCells quadrant;
    fold_light_map(light_map, quadrant.view());
    const FoldedLightMap folded{light_map, quadrant.view()};
    const std::vector<LightPos> lights = light_cycle(LightPathVariant::B);
    std::size_t next = lights.size();
    const Floors floors;
    time_with_floor(
        state,
        [&] {
            const LightPos light = lights[next++];
            for (const BlobPoint& blob : blob_positions(light)) {
                stamp_blob(bump_map, blob.column, blob.row, 255);
            }
            smooth_heights(bump_map, frame_buffer);
            copy_surface(frame_buffer, bump_map);
            render_with_light_map(bump_map, folded, light.x, light.y, frame_buffer);
        },
        [&] {
            floors.stencil();
            floors.copy();
            floors.lookups(0, kSurfaceHeight);
        },
        [&] {
            if (next == lights.size()) {
                std::copy(relief.begin(), relief.end(), bump.data());
                next = 0;
            }
        });
}

// Everything the three programs work out before their first frame: the trig tables, their
// palettes, the light map and its folded quadrant, and both halves of ReliefThree's normal map.
// None of it has a vector form; its absolute time is what counts here.
void bench_start_up(benchmark::State& state) {
    const Block bump(kSurfaceBytes);
    const Block upper(kSurfaceBytes);
    const Block lower(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    copy_relief(ReliefKind::Bundled, bump);
    const ConstBumpMap bump_map{bump.data()};
    const NormalMapHalf upper_half{upper.data()};
    const NormalMapHalf lower_half{lower.data()};
    const LightMap light_map{cells.data()};
    LightQuadrantCells quadrant;
    TrigTables tables;
    Palette palette{};
    time_alone(state, [&] {
        build_trig_tables(tables);
        for (const PaletteParams& params :
             {kReliefOnePalette, kReliefTwoPalette, kReliefThreePalette}) {
            build_palette(params, palette);
            benchmark::DoNotOptimize(palette.data());
        }
        build_light_map(light_map);
        fold_light_map(light_map, quadrant.view());
        build_normal_map(bump_map, 0, upper_half);
        build_normal_map(bump_map, kLowerHalfFirstPixel, lower_half);
        benchmark::DoNotOptimize(tables.cos_table.data());
    });
}

template <class Function>
void register_per_path(const std::string& kernel, Function function) {
    for (const ReliefKind kind : {ReliefKind::Bundled, ReliefKind::Random}) {
        for (const SimdTarget& target : available_simd_targets()) {
            const std::string name = kernel + "/" + target.name + "/" + relief_kind_name(kind);
            benchmark::RegisterBenchmark(name.c_str(), function, kind, target)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

void register_benchmarks() {
    register_per_path("render_analytic", bench_render_analytic);
    register_per_path("render_with_light_map", bench_render_with_light_map);
    register_per_path("render_paired", bench_render_paired);
    register_per_path("smooth_heights+copy_surface", bench_smooth_and_copy);
    register_per_path("relief_two_part_two_frame", bench_relief_two_frame);
    benchmark::RegisterBenchmark("start_up_tables_palettes_maps", bench_start_up)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

}  // namespace relief::bench

int main(int argc, char** argv) {
    // Defaults first, so that the same flags given on the command line override them.
    std::vector<char*> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=15";
    // Every repetition reaches the reporter, which shows only the aggregates.
    std::string aggregates = "--benchmark_report_aggregates_only=false";
    std::string min_time = "--benchmark_min_time=0.05";
    // Repetitions of all the benchmarks run in a shuffled order, so that a spell of load on a
    // shared machine falls on every row alike rather than on the few that ran through it.
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(aggregates.data());
    arguments.push_back(min_time.data());
    arguments.push_back(interleaving.data());
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    int count = static_cast<int>(arguments.size());

    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    relief::bench::register_benchmarks();
    relief::bench::RatioReporter reporter({
        {"render_analytic", "stencil only"},
        {"render_with_light_map", "lookups only"},
        {"render_paired", "lookups only, rows 4-195"},
        {"smooth_heights+copy_surface", "stencil + plain copy"},
        {"relief_two_part_two_frame", "stencil + copy + lookups"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    relief::use_simd_target(relief::available_simd_targets().front());
    return 0;
}

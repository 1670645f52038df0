// The terminal host's kitty graphics frame (palette to RGB, deflate, base64, chunks) for each
// program's own frames over its light cycle, drawn beforehand and encoded in turn as the host
// encodes them; bytes_per_frame is what the terminal is sent for one. Built into relief-bench
// when the terminal host is; registered statically, so relief_bench.cpp need not know of it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/bench_fixtures.h"
#include "core/light_map.h"
#include "core/palette.h"
#include "core/screen.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "relief_one/render_analytic.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "relief_two/render_with_light_map.h"
#include "support/vga_colour.h"

namespace relief::bench {

namespace {

enum class Program { One, Two, Three };

// Every frame of the program's light cycle on the bundled relief.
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
    static LightQuadrantCells quadrant;
    fold_light_map(light_map, quadrant.view());
    const FoldedLightMap folded{light_map, ConstLightQuadrant{quadrant.bytes.data()}};
    build_normal_map(bump_map, 0, NormalMapHalf{upper.data()});
    build_normal_map(bump_map, kLowerHalfFirstPixel, NormalMapHalf{lower.data()});
    const NormalMap normal_map{ConstNormalMapHalf{upper.data()}, ConstNormalMapHalf{lower.data()}};

    std::vector<Screen> frames;
    const auto variant = program == Program::One ? LightPathVariant::A : LightPathVariant::B;
    for (const LightPos light : light_cycle(variant)) {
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

void bench_kitty_frame(benchmark::State& state, Program program) {
    const PaletteParams params = program == Program::One   ? kReliefOnePalette
                                 : program == Program::Two ? kReliefTwoPalette
                                                           : kReliefThreePalette;
    Palette palette{};
    build_palette(params, palette);
    const std::array<Rgb, 256> colours = expand_palette(palette);
    const std::vector<Screen> frames = program_frames(program);
    KittyFrameEncoder encoder(kSurfaceWidth, kSurfaceHeight);
    const PictureFit fit{107, 40, 6, 0};
    std::size_t next = 0;
    double bytes = 0;
    double deflated = 0;
    for (auto _ : state) {
        const auto frame = encoder.encode(frames[next], colours, fit, KittyFrameStart::Clean);
        benchmark::DoNotOptimize(frame.data());
        bytes += static_cast<double>(frame.size());
        deflated += static_cast<double>(encoder.compressed_bytes());
        next = (next + 1) % frames.size();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["bytes_per_frame"] = bytes / iterations;
    state.counters["deflated_bytes"] = deflated / iterations;
}

BENCHMARK_CAPTURE(bench_kitty_frame, relief_one, Program::One)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bench_kitty_frame, relief_two, Program::Two)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bench_kitty_frame, relief_three, Program::Three)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace relief::bench

// The terminal host's kitty graphics frame (palette to RGB, deflate, base64, chunks) for each
// program's own frames over its light cycle, drawn beforehand and encoded in turn as the host
// encodes them; bytes_per_frame is what the terminal is sent for one. Built into relief-bench
// when the terminal host is; registered statically, so relief_bench.cpp need not know of it.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/program_frames.h"
#include "core/screen.h"
#include "core/surface.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "support/vga_colour.h"

namespace relief::bench {

namespace {

void bench_kitty_frame(benchmark::State& state, Program program) {
    const std::array<Rgb, 256> colours = program_colours(program);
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

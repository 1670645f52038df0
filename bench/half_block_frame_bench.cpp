// The terminal host's work for a half-block frame, on each program's own frames over its light
// cycle, at the picture sizes of 80 x 25, 160 x 50 and 320 x 100 terminals in 24-bit and 256
// colours: the screen scaled into cells (in 256 colours, diffused against what is shown), and
// the update from the last frame's cells to this one's encoded; bytes_per_frame is what the
// terminal is sent for one. Built into relief-bench when the terminal host is; registered
// statically, so relief_bench.cpp need not know of it.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/program_frames.h"
#include "core/screen.h"
#include "hosts/terminal/cell.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/frame_diff_encoder.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "support/vga_colour.h"

namespace relief::bench {

namespace {

struct Size {
    int columns;
    int rows;
};

// Every frame's cells, each scaled against the one before, as the host shows them in turn.
std::vector<std::vector<Cell>> scaled_frames(const std::vector<Screen>& frames,
                                             const std::array<Rgb, 256>& colours,
                                             const PictureFit& fit, ColourDepth depth) {
    CellScaler scaler;
    scaler.set_fit(fit);
    const std::vector<Cell> unknown(static_cast<std::size_t>(fit.columns * fit.rows));
    std::vector<std::vector<Cell>> cells(frames.size(), unknown);
    for (std::size_t i = 0; i < frames.size(); ++i)
        scaler.scale(frames[i].data(), colours, depth, cells[i], i == 0 ? unknown : cells[i - 1]);
    return cells;
}

void bench_cell_scale(benchmark::State& state, Program program, Size size, ColourDepth depth) {
    const std::array<Rgb, 256> colours = program_colours(program);
    const std::vector<Screen> frames = program_frames(program);
    const PictureFit fit = fit_picture(size.columns, size.rows);
    CellScaler scaler;
    scaler.set_fit(fit);
    std::vector<Cell> shown(static_cast<std::size_t>(fit.columns * fit.rows));
    std::vector<Cell> next(shown.size());
    std::size_t at = 0;
    for (auto _ : state) {
        scaler.scale(frames[at].data(), colours, depth, next, shown);
        benchmark::DoNotOptimize(next.data());
        shown.swap(next);
        at = (at + 1) % frames.size();
    }
}

void bench_frame_diff(benchmark::State& state, Program program, Size size, ColourDepth depth) {
    const PictureFit fit = fit_picture(size.columns, size.rows);
    const std::vector<std::vector<Cell>> cells =
        scaled_frames(program_frames(program), program_colours(program), fit, depth);
    std::vector<char> out(frame_diff_capacity(fit, {}));
    std::size_t at = 1;
    double bytes = 0;
    for (auto _ : state) {
        const std::vector<Cell>& previous = cells[at == 0 ? cells.size() - 1 : at - 1];
        const std::size_t n =
            encode_frame_diff(previous, cells[at], fit, depth, UpdateStart::FromPrevious, {}, out);
        benchmark::DoNotOptimize(out.data());
        bytes += static_cast<double>(n);
        at = (at + 1) % cells.size();
    }
    state.counters["bytes_per_frame"] = bytes / static_cast<double>(state.iterations());
}

// Each program at each size and depth, for both halves of the work.
[[maybe_unused]] const bool registered = [] {
    const std::pair<const char*, Program> programs[] = {{"relief_one", Program::One},
                                                        {"relief_two", Program::Two},
                                                        {"relief_three", Program::Three}};
    const Size sizes[] = {{80, 25}, {160, 50}, {320, 100}};
    const std::pair<const char*, ColourDepth> depths[] = {{"24bit", ColourDepth::TrueColour},
                                                          {"256", ColourDepth::Palette256}};
    for (const auto& [program_name, program] : programs) {
        for (const Size size : sizes) {
            for (const auto& [depth_name, depth] : depths) {
                const std::string suffix = std::string("/") + program_name + "/" +
                                           std::to_string(size.columns) + "x" +
                                           std::to_string(size.rows) + "/" + depth_name;
                benchmark::RegisterBenchmark(("bench_cell_scale" + suffix).c_str(),
                                             bench_cell_scale, program, size, depth)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("bench_frame_diff" + suffix).c_str(),
                                             bench_frame_diff, program, size, depth)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return true;
}();

}  // namespace

}  // namespace relief::bench

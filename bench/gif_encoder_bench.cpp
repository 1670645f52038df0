// relief-gif-bench: what relief record's GIF costs, in bytes and encoding time per picture, on
// 140 refreshes (2 s of the display) of two sequences: full-screen smooth gradients that shift
// every refresh, and ReliefTwo's lit relief (the bundled relief under its light path), at
// scales 1 to 3. The frames are made first; the timing covers make_gif_encoder to finish(), the
// best of a few runs.
//
//   relief-gif-bench [FILE]   FILE: also keep the lit relief at scale 2 there, to look at

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_fixtures.h"
#include "cli/record/frame_encoder.h"
#include "core/light_map.h"
#include "core/palette.h"
#include "core/screen.h"
#include "core/surface.h"
#include "core/surfaces.h"
#include "relief_two/render_with_light_map.h"

namespace relief::bench {
namespace {

constexpr int kRefreshes = 140;
constexpr int kRuns = 5;

std::vector<Screen> gradients() {
    std::vector<Screen> frames(kRefreshes);
    for (int n = 0; n < kRefreshes; ++n) {
        for (int y = 0; y < kSurfaceHeight; ++y) {
            for (int x = 0; x < kSurfaceWidth; ++x) {
                // The sum stays between 8 and 248, so the clamp never changes a value and the cast
                // only drops the fraction. A step of n moves the horizontal wave about 4 pixels
                // left (0.11 x 37) and the vertical one about 1.6 rows down (0.07 x 23).
                const double v =
                    128 + 60 * std::sin(x / 37.0 + n * 0.11) + 60 * std::cos(y / 23.0 - n * 0.07);
                frames[n][surface_offset(y, x)] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    return frames;
}

std::vector<Screen> lit_relief() {
    const Block bump(kSurfaceBytes);
    const Block cells(kLightMapBytes);
    const Block frame(kSurfaceBytes);
    const std::vector<uint8_t> bytes = relief_bytes(ReliefKind::Bundled);
    std::copy(bytes.begin(), bytes.end(), bump.data());
    const LightMap light_map{cells.data()};
    // The map has to be filled before the first frame, since the renderer looks its light up
    // there.
    build_light_map(light_map);
    const std::vector<LightPos> lights = light_cycle(LightPathVariant::B);
    std::vector<Screen> frames(kRefreshes);
    for (int n = 0; n < kRefreshes; ++n) {
        // The cycle starts again when it has fewer than 140 positions; a longer one is cut off at
        // 140.
        const LightPos light = lights[static_cast<std::size_t>(n) % lights.size()];
        render_with_light_map_scalar(ConstBumpMap{bump.data()}, light_map, light.x, light.y,
                                     FrameBuffer{frame.data()});
        // The one frame block is drawn over at each refresh, so its picture is copied out before
        // the next.
        std::copy_n(frame.data(), kSurfaceBytes, frames[n].begin());
    }
    return frames;
}

struct Result {
    double seconds = 0;
    unsigned pictures = 0;
    std::uintmax_t bytes = 0;
};

Result encode(const std::vector<Screen>& frames, const Palette& palette, unsigned scale,
              const std::filesystem::path& path) {
    // Creates the file, or empties an existing one, before the clock starts, so that this work is
    // not part of the measured time.
    std::ofstream(path).flush();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    auto encoder = cli::make_gif_encoder(path, scale, error);
    // Once written turns false, the && chains make no further encoder call: a null encoder is
    // never dereferenced, and the message of the first failure is the one printed.
    bool written = encoder != nullptr;
    for (const Screen& screen : frames)
        written = written && encoder->add_frame(screen, palette, error);
    written = written && encoder->finish(error);
    const auto end = std::chrono::steady_clock::now();
    if (!written) {
        std::fprintf(stderr, "relief-gif-bench: %s\n", error.c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), encoder->frames_stored(),
            std::filesystem::file_size(path)};
}

}  // namespace
}  // namespace relief::bench

int main(int argc, char** argv) {
    using namespace relief;
    using namespace relief::bench;
    Palette palette{};
    build_palette(kReliefTwoPalette, palette);
    // The process id keeps two benches running at once from writing the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("relief-gif-bench-" + std::to_string(::getpid()) + ".gif");
    struct Sequence {
        const char* name;
        std::vector<Screen> frames;
    };
    // The order matters: the optional kept file at the end takes the lit relief as sequences[1].
    const Sequence sequences[] = {{"gradients", gradients()}, {"lit relief", lit_relief()}};
    const double display_seconds = kRefreshes * double{cli::kRefreshTicks} / cli::kRefreshRate;
    std::printf("%d refreshes (%.2f s of display) a run, best of %d runs\n", kRefreshes,
                display_seconds, kRuns);
    std::printf("%-11s %5s %8s %10s %12s %11s %11s %9s\n", "sequence", "scale", "pictures",
                "file KiB", "bytes/pict", "ms/pict", "ms/refresh", "MiB/min");
    for (const Sequence& sequence : sequences) {
        for (unsigned scale = 1; scale <= 3; ++scale) {
            // The first run always replaces this empty result, whose time of 0 could not be
            // beaten. Later runs replace it whole, so time, pictures and bytes come from the same
            // run.
            Result best;
            for (int run = 0; run < kRuns; ++run) {
                const Result result = encode(sequence.frames, palette, scale, path);
                if (run == 0 || result.seconds < best.seconds)
                    best = result;
            }
            const double bytes = static_cast<double>(best.bytes);
            // Time is divided once by the pictures stored and once by the 140 refreshes: 0.7 s for
            // 70 pictures would be 10 ms a picture but 5 ms a refresh. The last column scales the
            // size to a minute of display, so 1 MiB for 2 s reads as 30.
            std::printf("%-11s %5u %8u %10.1f %12.0f %11.2f %11.3f %9.1f\n", sequence.name, scale,
                        best.pictures, bytes / 1024, bytes / best.pictures,
                        1e3 * best.seconds / best.pictures, 1e3 * best.seconds / kRefreshes,
                        bytes / display_seconds * 60 / (1024 * 1024));
        }
    }
    std::filesystem::remove(path);
    // This run's result is dropped, as only the file is wanted; whatever the given path held
    // before is overwritten.
    if (argc > 1)
        encode(sequences[1].frames, palette, 2, argv[1]);
    return 0;
}

// relief-window-scaling: the window's scaling of the 320 x 200 picture alone, in a loop: for each
// screen size the picture's view in it (4:3, as the window lays it out), every row changed, the
// median time of a frame over batches, in microseconds, beside the same for a memset of the
// whole window (relief-window-floor's work). Pin it to one core (taskset) to compare.
//
// Usage: relief-window-scaling [sharp|nearest|linear] [FRAMES]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "core/screen.h"
#include "core/surface.h"
#include "hosts/window/picture_scaler.h"
#include "hosts/window/viewport.h"

int main(int argc, char** argv) {
    using relief::Scaling;
    const std::string_view word = argc > 1 ? argv[1] : "sharp";
    const Scaling scaling = word == "nearest"  ? Scaling::Nearest
                            : word == "linear" ? Scaling::Linear
                                               : Scaling::Sharp;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 400;
    std::mt19937 random(1);
    relief::Screen screen{};
    for (uint8_t& index : screen)
        index = static_cast<uint8_t>(random());
    std::array<uint32_t, 256> colours{};
    for (uint32_t& colour : colours)
        colour = 0xFF000000u | (random() & 0xFFFFFFu);

    std::printf("scaling %.*s, %d frames a size\n", static_cast<int>(word.size()), word.data(),
                frames);
    std::printf(
        "| screen | view | us a frame | memset of the window | over it |\n"
        "|---|---|---|---|---|\n");
    const std::array<std::array<int, 2>, 4> screens{
        {{640, 400}, {1280, 960}, {1920, 1080}, {3840, 2160}}};
    for (const auto& [width, height] : screens) {
        const relief::ViewRect view = relief::letterbox(width, height, relief::Aspect::FourByThree);
        const relief::IntegerStep step = relief::sharp_integer_step(view);
        relief::PictureScaler scaler;
        scaler.lay_out(relief::kSurfaceWidth, relief::kSurfaceHeight, view.w, view.h, scaling,
                       step.x, step.y);
        std::vector<uint32_t> window(static_cast<std::size_t>(width) * height);
        uint32_t* origin = window.data() + static_cast<std::ptrdiff_t>(view.y) * width + view.x;
        // Batches of ten frames; the median batch, so that another process's moment counts little.
        const auto median_us = [frames](auto&& frame) {
            std::vector<double> batches;
            for (int done = 0; done < frames; done += 10) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < 10; ++i)
                    frame(i);
                const std::chrono::duration<double, std::micro> took =
                    std::chrono::steady_clock::now() - start;
                batches.push_back(took.count() / 10);
            }
            std::nth_element(batches.begin(), batches.begin() + batches.size() / 2, batches.end());
            return batches[batches.size() / 2];
        };
        const double scaled = median_us([&](int i) {
            screen[static_cast<std::size_t>(i)] ^= 1;  // a new frame, as the window sees it
            scaler.scale(screen, colours, {}, origin, width);
        });
        const double filled = median_us([&](int i) {
            std::memset(window.data(), i, window.size() * sizeof(uint32_t));
            asm volatile("" : : "r"(window.data()) : "memory");
        });
        std::printf("| %dx%d | %dx%d | %.0f | %.0f | %.2f |\n", width, height, view.w, view.h,
                    scaled, filled, scaled / filled);
    }
    return 0;
}

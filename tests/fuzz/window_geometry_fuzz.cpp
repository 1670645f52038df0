// What the window system says about the window, whatever it says: its size in points and in
// pixels (a resize, a high-density display, a size of 0 or a negative one), where the mouse is
// (far outside the window too) and which key with which modifiers. The picture's letterbox
// stays inside the window, the sharp step enlarges no more than fits, the pointer is a screen
// pixel or none, and a key gives one action.
//
// Input: the window's points and pixels (4 x 4 bytes), the mouse (2 x 4 bytes), the key
// (4 bytes) and its modifiers (2 bytes), all little-endian and signed, and one byte whose low
// bit picks square pixels.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/surface.h"
#include "hosts/window/key_mapping.h"
#include "hosts/window/viewport.h"
#include "hosts/window/window_pointer.h"
#include "tests/fuzz/fuzz_check.h"

using namespace relief;

namespace {

template <typename T>
T take(const uint8_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kBytes = 6 * 4 + 4 + 2 + 1;
    if (size < kBytes)
        return 0;
    const uint8_t* at = data;
    WindowScale scale;
    scale.points_w = take<int32_t>(at);
    scale.points_h = take<int32_t>(at);
    scale.pixels_w = take<int32_t>(at);
    scale.pixels_h = take<int32_t>(at);
    const int x = take<int32_t>(at);
    const int y = take<int32_t>(at);
    const auto key = take<int32_t>(at);
    const auto modifiers = take<uint16_t>(at);
    const Aspect aspect = (*at & 1) != 0 ? Aspect::Square : Aspect::FourByThree;

    const ViewRect view = letterbox(scale.pixels_w, scale.pixels_h, aspect);
    if (scale.pixels_w <= 0 || scale.pixels_h <= 0) {
        FUZZ_CHECK(view == ViewRect{});
    } else {
        FUZZ_CHECK(view.w >= 1 && view.h >= 1);
        FUZZ_CHECK(view.x >= 0 && view.y >= 0);
        FUZZ_CHECK(int64_t{view.x} + view.w <= scale.pixels_w);
        FUZZ_CHECK(int64_t{view.y} + view.h <= scale.pixels_h);
        // Centred, to the pixel.
        FUZZ_CHECK(scale.pixels_w - view.w - 2 * int64_t{view.x} <= 1);
        FUZZ_CHECK(scale.pixels_h - view.h - 2 * int64_t{view.y} <= 1);
        const IntegerStep step = sharp_integer_step(view);
        FUZZ_CHECK(step.x >= 1 && step.y >= 1);
        FUZZ_CHECK(step.x == 1 || int64_t{step.x} * kSurfaceWidth <= view.w);
        FUZZ_CHECK(step.y == 1 || int64_t{step.y} * kSurfaceHeight <= view.h);
    }

    const auto pointer = window_pointer_to_screen(x, y, scale, view);
    if (pointer) {
        FUZZ_CHECK(pointer->x >= 0 && pointer->x < kSurfaceWidth);
        FUZZ_CHECK(pointer->y >= 0 && pointer->y < kSurfaceHeight);
    }
    // The window's own corner is on the picture only when the picture starts there.
    const auto corner = window_pointer_to_screen(0, 0, scale, view);
    FUZZ_CHECK(corner.has_value() == (view.w > 0 && view.x == 0 && view.y == 0));

    const KeyAction action = map_key(static_cast<SDL_Keycode>(key), modifiers);
    FUZZ_CHECK(action == map_key(static_cast<SDL_Keycode>(key), modifiers));
    if (action.kind == KeyAction::Kind::Nothing || action.kind == KeyAction::Kind::CharacterAsText)
        FUZZ_CHECK(action.code == 0);
    return 0;
}

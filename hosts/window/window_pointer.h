#pragma once
// The window's mouse as the pointer over the picture. SDL gives its place in the window's
// points; a high-density display has more pixels than points, and the picture's letterbox is
// laid out in pixels, so a place goes from points to pixels and then through the letterbox to
// the screen pixel under it. Outside the letterbox, and once the mouse leaves the window, there
// is none.
//
// The window's thread follows the mouse, but only while the program asks for the pointer, and
// shows the cursor meanwhile (a crosshair, since the light is where it points); the program's
// thread reads the place at any moment.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "core/platform.h"
#include "hosts/window/viewport.h"

namespace relief {

// The window's size in points and in pixels.
struct WindowScale {
    int points_w = 1;
    int points_h = 1;
    int pixels_w = 1;
    int pixels_h = 1;
};

// The screen pixel under the place (x, y), in points, or none outside the picture.
std::optional<PointerPosition> window_pointer_to_screen(int x, int y, const WindowScale& scale,
                                                        const ViewRect& view);

class WindowPointer {
  public:
    WindowPointer() = default;
    WindowPointer(const WindowPointer&) = delete;
    WindowPointer& operator=(const WindowPointer&) = delete;

    // Any thread.
    void want(bool wanted);
    std::optional<PointerPosition> position() const;

    // The window's thread: follows the mouse's events, and shows the cursor while wanted.
    void handle(const SDL_Event& event, SDL_Window* window, const ViewRect& view);
    void show_cursor_while_wanted();

  private:
    std::atomic<bool> wanted_{false};
    // x << 16 | y of the screen pixel, or -1 for none.
    std::atomic<int32_t> place_{-1};
    // The window's thread's.
    bool cursor_shown_ = false;
    // Freed with every other cursor when SDL's video stops.
    SDL_Cursor* crosshair_ = nullptr;
};

}  // namespace relief

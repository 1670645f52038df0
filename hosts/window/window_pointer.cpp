/*
 * Turns mouse events into one atomic number that another thread reads without a lock. For a motion
 * or button event, handle reads the window's size afresh, maps the place and stores it packed;
 * position unpacks it. While the pointer is not wanted, handle returns at once. The cursor is
 * changed in a separate step, since want may be called off the window's thread.
 */
#include "hosts/window/window_pointer.h"

#include "core/surface.h"

namespace relief {

namespace {

// The place along one axis in pixels, from points.
int64_t to_pixels(int points, int points_span, int pixels_span) {
    // Widened before multiplying so the product cannot overflow: with 800 points over 1600 pixels,
    // point 400 gives 400 * 1600 / 800 = 800.
    return points_span > 0 ? int64_t{points} * pixels_span / points_span : points;
}

// Both coordinates share one integer, so a reader never pairs x from one event with y from
// another: (160, 100) becomes 10485860. Neither is negative, which leaves -1 free.
int32_t pack(std::optional<PointerPosition> at) {
    return at ? int32_t{at->x} << 16 | int32_t{at->y} : -1;
}

}  // namespace

std::optional<PointerPosition> window_pointer_to_screen(int x, int y, const WindowScale& scale,
                                                        const ViewRect& view) {
    const int64_t px = to_pixels(x, scale.points_w, scale.pixels_w) - view.x;
    const int64_t py = to_pixels(y, scale.points_h, scale.pixels_h) - view.y;
    if (view.w <= 0 || view.h <= 0 || px < 0 || py < 0 || px >= view.w || py >= view.h)
        return std::nullopt;
    // As px is below view.w, the result stays on the screen: in a view 640 wide, px 639 gives 639
    // * 320 / 640 = 319.
    return PointerPosition{static_cast<int16_t>(px * kSurfaceWidth / view.w),
                           static_cast<int16_t>(py * kSurfaceHeight / view.h)};
}

void WindowPointer::want(bool wanted) {
    wanted_ = wanted;
    if (!wanted)
        place_ = -1;
}

std::optional<PointerPosition> WindowPointer::position() const {
    const int32_t place = place_.load();
    if (place < 0)
        return std::nullopt;
    return PointerPosition{static_cast<int16_t>(place >> 16), static_cast<int16_t>(place & 0xFFFF)};
}

void WindowPointer::handle(const SDL_Event& event, SDL_Window* window, const ViewRect& view) {
    if (!wanted_ || window == nullptr)
        return;
    const auto place_at = [&](int x, int y) {
        WindowScale scale;
        SDL_GetWindowSize(window, &scale.points_w, &scale.points_h);
        if (SDL_Surface* surface = SDL_GetWindowSurface(window); surface != nullptr) {
            scale.pixels_w = surface->w;
            scale.pixels_h = surface->h;
        } else {
            // Without a surface, points are taken as pixels one to one.
            scale.pixels_w = scale.points_w;
            scale.pixels_h = scale.points_h;
        }
        place_ = pack(window_pointer_to_screen(x, y, scale, view));
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            place_at(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            place_at(event.button.x, event.button.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                place_ = -1;
            break;
        default:
            break;
    }
}

void WindowPointer::show_cursor_while_wanted() {
    const bool wanted = wanted_;
    // Starts out false, matching the cursor the presenter hides on opening, so SDL is called only
    // when the wish changes.
    if (wanted == cursor_shown_)
        return;
    cursor_shown_ = wanted;
    if (wanted && crosshair_ == nullptr)
        crosshair_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (wanted && crosshair_ != nullptr)
        SDL_SetCursor(crosshair_);
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace relief

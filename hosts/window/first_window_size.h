#pragma once
// The size a window opens at: a whole multiple of the picture's shape (320 x 240 at 4:3,
// 320 x 200 square), the largest that fits the desktop with room to spare, and normally at
// least three times the mode's width (960 x 720 at 4:3).

#include "hosts/window/window_options.h"

namespace relief {

struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};

// usable_w x usable_h is the desktop's usable area (without panels); 0 x 0 when unknown, which
// gives the triple size. On a desktop too small for the triple size, the largest multiple that
// fits comfortably is taken instead, down to the single size.
WindowSize first_window_size(int usable_w, int usable_h, Aspect aspect);

}  // namespace relief

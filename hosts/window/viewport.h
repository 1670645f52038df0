#pragma once
// Where the 320 x 200 picture goes in a window of any size: the largest rectangle of the chosen
// shape, centred, with black bars on the other sides; and, for sharp scaling, the integer
// enlargement the picture gets before the one smooth step to that rectangle.

#include "hosts/window/window_options.h"

namespace relief {

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const ViewRect&) const = default;
};

// The picture's place in a window of window_w x window_h pixels; empty for an empty window.
ViewRect letterbox(int window_w, int window_h, Aspect aspect);

// Integer factors per axis: the largest whole multiple of 320 x 200 that still fits in the
// rectangle (at least 1), so the smooth step only ever enlarges by less than a factor of two.
struct IntegerStep {
    int x = 1;
    int y = 1;
    bool operator==(const IntegerStep&) const = default;
};
IntegerStep sharp_integer_step(const ViewRect& view);

}  // namespace relief

#include "hosts/window/viewport.h"

#include <algorithm>
#include <cstdint>

#include "core/surface.h"

namespace relief {

namespace {

// The picture's shape as a ratio of whole numbers.
struct Shape {
    int64_t w = 4;
    int64_t h = 3;
};

Shape shape_of(Aspect aspect) {
    return aspect == Aspect::FourByThree ? Shape{4, 3} : Shape{kSurfaceWidth, kSurfaceHeight};
}

}  // namespace

ViewRect letterbox(int window_w, int window_h, Aspect aspect) {
    if (window_w <= 0 || window_h <= 0)
        return {};
    const Shape shape = shape_of(aspect);
    int64_t w = window_w;
    int64_t h = window_h;
    // Keep the side that limits, and round the other to the nearest pixel.
    if (w * shape.h > h * shape.w) {
        w = (h * shape.w * 2 + shape.h) / (shape.h * 2);
    } else {
        h = (w * shape.h * 2 + shape.w) / (shape.w * 2);
    }
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    return {static_cast<int>((window_w - w) / 2), static_cast<int>((window_h - h) / 2),
            static_cast<int>(w), static_cast<int>(h)};
}

IntegerStep sharp_integer_step(const ViewRect& view) {
    return {std::max(1, view.w / kSurfaceWidth), std::max(1, view.h / kSurfaceHeight)};
}

}  // namespace relief

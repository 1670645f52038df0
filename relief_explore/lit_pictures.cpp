/*
 * The drawing side of the explorer, in two steps that are called apart from each other.
 * render_picture turns the screen pixel into the light the technique's kernel expects, then runs
 * that kernel into the technique's own block. show_picture later copies such a block to the
 * screen, so it shows whatever the last render left there.
 */
#include "relief_explore/lit_pictures.h"

#include <cstring>

#include "core/surface.h"
#include "relief_one/render_analytic.h"
#include "relief_three/render_paired.h"
#include "relief_two/render_with_light_map.h"

namespace relief {

void render_picture(Technique technique, const ExplorerBuffers& buffers, LightPos spot) {
    const LightPos light = kernel_light(technique, spot);
    const FrameBuffer picture = buffers.picture(technique);
    switch (technique) {
        case Technique::One:
            render_analytic(buffers.relief, light, picture);
            break;
        case Technique::Two:
            render_with_light_map(buffers.relief, buffers.light_map, light.x, light.y, picture);
            break;
        case Technique::Three:
            // The paired renderer draws into a screen; the block stands in for it.
            render_paired(buffers.normal_map(), buffers.light_map, light.x, light.y,
                          VideoMemory{picture.data()});
            break;
    }
}

void show_picture(Technique technique, ConstFrameBuffer picture, VideoMemory screen) {
    const int first = first_shown_row(technique);
    const int end = end_shown_row(technique);
    // Three runs fill the whole screen: the rows before first, the shown rows, and the rows from
    // end on. A row's offset from row 0 doubles as the byte count of the rows above it, so with
    // rows 5..194 shown the first run clears rows 0..4.
    std::memset(screen.data(), 0, static_cast<std::size_t>(surface_offset(first, 0)));
    std::memcpy(screen.row(first), picture.row(first),
                static_cast<std::size_t>(surface_offset(end - first, 0)));
    std::memset(screen.row(end), 0,
                static_cast<std::size_t>(surface_offset(kSurfaceHeight - end, 0)));
}

}  // namespace relief

/*
 * Turns bands, ordered from top to bottom, into window rectangles written over the start of room,
 * which the returned span points into.
 */
#include "hosts/window/update_rects.h"

namespace relief {

std::span<const SDL_Rect> update_rects(std::span<const RowBand> bands, int top, int window_width,
                                       std::vector<SDL_Rect>& room) {
    if (bands.empty())
        return {};
    int rows = 0;
    for (const RowBand& band : bands)
        rows += band.end - band.first;
    const int span = bands.back().end - bands.front().first;
    // Bands {0, 2} and {8, 10} hold 4 rows of a span of 10: 8 < 10, so they stay two rectangles.
    if (2 * rows >= span) {
        room[0] = {0, top + bands.front().first, window_width, span};
        return {room.data(), 1};
    }
    std::size_t count = 0;
    for (const RowBand& band : bands)
        room[count++] = {0, top + band.first, window_width, band.end - band.first};
    return {room.data(), count};
}

}  // namespace relief

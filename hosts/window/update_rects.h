#pragma once
// What of the window is sent to the window system after a draw: the rows the bands wrote, each
// the window's whole width, bars included. The X server copies such rows straight from the
// shared image and took less for them than for rectangles only the picture's width (at 1920 x
// 1080 3.4-5.1 % of a core against 6.9-9.2 %). Bands that cover most of the rows from the first
// to the last go as one rectangle, the few rows between them with it.

#include <SDL.h>

#include <span>
#include <vector>

#include "hosts/window/picture_scaler.h"

namespace relief {

// The rectangles for bands of picture rows, the picture's top at window row top, in room (sized
// once, to at least bands.size()).
std::span<const SDL_Rect> update_rects(std::span<const RowBand> bands, int top, int window_width,
                                       std::vector<SDL_Rect>& room);

}  // namespace relief

#pragma once
// The 256-colour picture: each half cell named an entry of the xterm palette by error diffusion
// over the terminal's half cells (Floyd and Steinberg's weights, a serpentine scan), so that an
// area shows the colour it should, on average, with as little error in each half cell as the
// palette allows; and steady in time: a half cell keeps the entry the terminal shows there while
// that is within kSteadyMargin of the best one, so that where the picture stands still its
// pattern does too, and only the cells that changed are sent.
//
// Chosen by measuring on the programs' own frames (bench/dither_quality.cpp): against a 4 x 4
// ordered dither between the cube's levels it is about 3 dB closer per half cell and 1 dB at
// 2 x 2, and as close at 4 x 4; the nearest entry alone is closer per half cell but 14-15 dB
// further off at 4 x 4. Plain error diffusion would change a third of the still half cells
// every frame.

#include <cstdint>
#include <vector>

#include "hosts/terminal/cell.h"
#include "support/vga_colour.h"

namespace relief {

// How much further (in RGB distance) than the best entry the one shown may be and be kept.
inline constexpr int kSteadyMargin = 16;

class ColourDiffusion {
  public:
    // Sizes the error rows for pictures of this many columns; the only allocation.
    void set_width(int columns);

    // Names one row of half cells, the rows of a picture in order from the top (row counts
    // them from 0, and row 0 starts the picture afresh): into each cell's top (upper) or bottom
    // ink. last holds what the terminal shows in the same cells (kNoInk where it is not known),
    // or is null.
    void name_row(const Rgb* colours, int row, bool upper, const Cell* last, Cell* cells);

  private:
    int width_ = 0;
    // The error carried to this row and to the next, red, green and blue per column, in 1/16.
    std::vector<int32_t> here_;
    std::vector<int32_t> below_;
};

}  // namespace relief

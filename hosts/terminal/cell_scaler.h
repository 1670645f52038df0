#pragma once
// The screen turned into character cells for a terminal picture of a given fit: each cell's
// upper and lower pixel, each the average colour of the screen pixels it covers (so a shrunk
// picture keeps thin lines as blends instead of dropping them), named for the terminal's depth.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "support/vga_colour.h"

namespace relief {

// A colour no terminal colour ever has: a cell holding it is drawn whatever comes.
inline constexpr uint32_t kNoInk = 0xFFFFFFFF;

struct Cell {
    uint32_t top = kNoInk;     // foreground of the upper-half block
    uint32_t bottom = kNoInk;  // its background
    bool operator==(const Cell&) const = default;
};

class CellScaler {
  public:
    // Sizes the tables for a fit; the only allocation, done at start and on a resize.
    void set_fit(const PictureFit& fit);
    // Fills fit.columns * fit.rows cells, row by row, from the 64000-byte screen.
    void scale(const uint8_t* screen, const std::array<Rgb, 256>& colours, ColourDepth depth,
               std::span<Cell> cells);

  private:
    // The averaged colours of one row of target pixels.
    void average_row(const uint8_t* screen, const std::array<Rgb, 256>& colours, SourceSpan rows,
                     std::vector<Rgb>& out);

    PictureFit fit_{};
    std::vector<SourceSpan> column_spans_;
    std::vector<SourceSpan> row_spans_;
    std::vector<uint32_t> sums_;  // red, green, blue per target column
    std::vector<Rgb> upper_;
    std::vector<Rgb> lower_;
};

}  // namespace relief

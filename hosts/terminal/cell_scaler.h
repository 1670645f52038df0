#pragma once
// The screen turned into character cells for a terminal picture of a given fit: each cell's
// upper and lower pixel, each the average colour of the screen pixels it covers (so a shrunk
// picture keeps thin lines as blends instead of dropping them), named for the terminal's depth.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/terminal/cell.h"
#include "hosts/terminal/colour_diffusion.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "support/vga_colour.h"

namespace relief {

class CellScaler {
  public:
    // Sizes the tables for a fit; the only allocation, done at start and on a resize.
    void set_fit(const PictureFit& fit);
    // Fills fit.columns * fit.rows cells, row by row, from the 64000-byte screen. In 256 colours
    // last is what the terminal shows in the same cells, which the colour diffusion keeps where
    // it still fits (colour_diffusion.h); empty when nothing is known.
    void scale(const uint8_t* screen, const std::array<Rgb, 256>& colours, ColourDepth depth,
               std::span<Cell> cells, std::span<const Cell> last = {});

  private:
    // The averaged colours of one row of target pixels.
    void average_row(const uint8_t* screen, SourceSpan rows, Rgb* out);

    // What dividing by each target pixel's area takes, for one count of source rows: the
    // multiplier that gives the quotient in the top bits, so no pixel needs a division.
    struct Reciprocals {
        int row_count = 0;
        std::vector<uint64_t> per_column;
    };
    const uint64_t* reciprocals_for(int row_count) const;

    PictureFit fit_{};
    std::vector<SourceSpan> column_spans_;
    std::vector<SourceSpan> row_spans_;
    std::vector<Reciprocals> reciprocals_;  // one per count the row spans have
    // The palette's colours with red, green and blue in fields of 21 bits, so that one
    // addition sums all three; and the sums of each source column over a row span, that way
    // and then apart.
    std::array<uint64_t, 256> packed_{};
    std::vector<uint64_t> column_totals_;
    std::vector<uint32_t> red_;
    std::vector<uint32_t> green_;
    std::vector<uint32_t> blue_;
    std::vector<Rgb> upper_;
    std::vector<Rgb> lower_;
    ColourDiffusion diffusion_;
};

}  // namespace relief

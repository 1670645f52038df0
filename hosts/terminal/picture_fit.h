#pragma once
// Where the 320 x 200 picture goes in a terminal of a given size, and which screen pixels each
// terminal pixel is made from.
//
// A character cell shows two pixels, one above the other (the upper-half block with separate
// foreground and background). Cells are usually about twice as tall as wide, so these half-cell
// pixels are square, and the picture keeps the 4:3 shape the PC's monitor gave it: W cells wide
// and H cells tall with W : 2H = 4 : 3, as large as fits, centred. Where the terminal gives
// its cells' shape, W x cell width : H x cell height = 4 : 3 instead.
//
// The picture stops growing at kMaxPictureColumns x kMaxPictureRows cells (four times the
// screen's width), however large the terminal says it is, so what the host allocates for it
// stays bounded; a larger terminal shows it centred with a blank border.

#include <cstdint>
#include <vector>

namespace relief {

struct PictureFit {
    int columns = 1;  // cells across
    int rows = 1;     // cells down; twice as many pixels
    int left = 0;     // first column, counted from 0
    int top = 0;      // first row, counted from 0
    bool operator==(const PictureFit&) const = default;
};

inline constexpr int kMaxPictureColumns = 1280;
inline constexpr int kMaxPictureRows = 480;  // 960 pixels: 1280 x 960 is 4:3

// A character cell's size in the terminal's pixels, where it tells (TIOCGWINSZ); 1 x 2 stands
// for a terminal that does not.
struct CellShape {
    int width = 1;
    int height = 2;
};

// The largest 4:3 picture, up to the maximum, that fits in a terminal of the given size (at
// least one cell).
PictureFit fit_picture(int terminal_columns, int terminal_rows, CellShape cell = {});

// The source pixels a target pixel covers along one axis: first and how many (at least one).
// Shrinking, the spans tile the source; growing, a source pixel repeats.
struct SourceSpan {
    uint16_t first = 0;
    uint16_t count = 1;
    bool operator==(const SourceSpan&) const = default;
};

// One span per target pixel, for source_length pixels shown as target_length.
std::vector<SourceSpan> source_spans(int source_length, int target_length);

}  // namespace relief

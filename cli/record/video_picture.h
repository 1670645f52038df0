#pragma once
// The picture of one video frame: the 320 x 200 screen enlarged for the 4:3 display, by nearest
// neighbour, and turned into BT.709 limited-range Y'CbCr 4:2:0, the form H.264 and VP9 carry.
//
// Columns: each source column becomes `scale` columns.
// Rows: source row r covers output rows [row_start(r), row_start(r + 1)), where
//   row_start(r) = u * round(r * 240 * scale / (200 * u)),
// u = 2 when scale >= 2 (runs are whole row pairs, so no chroma row mixes two source rows) and
// u = 1 at scale 1, where 200 rows cannot fit into 240 in runs of two. r * 3 * scale / 5 (or
// r * 6 / 5) is never a half, so the rounding is unambiguous, the runs differ by one unit at most
// and the layout is the same read from the bottom: row_start(200 - r) = height - row_start(r).
// Chroma: each sample is the mean of the four pixels it covers, rounded once; with an even
// scale those four are one source pixel, so every pixel keeps its colour exactly.

#include <array>
#include <cstdint>
#include <vector>

#include "core/palette.h"
#include "core/screen.h"
#include "support/vga_colour.h"

namespace relief::cli {

inline constexpr unsigned kMinVideoScale = 1;
inline constexpr unsigned kMaxVideoScale = 8;

constexpr int video_width(unsigned scale) {
    return 320 * static_cast<int>(scale);
}
constexpr int video_height(unsigned scale) {
    return 240 * static_cast<int>(scale);
}

// The first output row of source row `row`, 0..200 (200 gives the height).
int video_row_start(unsigned scale, int row);

// A display colour in BT.709 at limited range (Y' 16..235, Cb and Cr 16..240): Y' rounded, as
// each luma sample is one pixel; Cb and Cr unrounded, as a chroma sample may mean several.
struct VideoColour {
    uint8_t y = 16;
    double cb = 128.0;
    double cr = 128.0;
};
VideoColour video_colour(Rgb rgb);

// Where a frame's three planes are, each with its bytes per row.
struct YuvPlanes {
    std::array<uint8_t*, 3> data{};
    std::array<int, 3> stride{};
};

// Draws screens at one scale. Everything it needs is made in the constructor; draw allocates
// nothing.
class VideoPicture {
  public:
    explicit VideoPicture(unsigned scale);

    int width() const { return video_width(scale_); }
    int height() const { return video_height(scale_); }

    // Fills the planes (width x height luma, half of each for chroma) with the screen shown in
    // the palette's colours.
    void draw(const Screen& screen, const Palette& palette, const YuvPlanes& planes);

  private:
    void draw_luma(const Screen& screen, const YuvPlanes& planes) const;
    void draw_chroma(const Screen& screen, const YuvPlanes& planes) const;

    unsigned scale_ = 1;
    std::vector<uint8_t> source_row_;  // per output row: the source row it shows
    // Per chroma column: the source columns of the two luma columns it covers.
    std::vector<std::array<uint16_t, 2>> chroma_columns_;
    std::array<VideoColour, 256> colours_{};
};

}  // namespace relief::cli

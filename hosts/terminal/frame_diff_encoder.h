#pragma once
// Two pictures of cells turned into the bytes that change a terminal from the first to the
// second, and few of them: only the cells that differ are sent (and unchanged ones between
// them where drawing them again is shorter than moving over them); the cursor is moved
// only where the next changed cell is not where the last one left it, by the shortest of an
// absolute and a relative move; each cell is drawn with whichever of the upper-half block, the
// lower-half block, a blank and a full block keeps most of the colours in use, and a colour is
// named only when the cell needs one not in use, both in one sequence when it needs two. The
// whole update sits inside synchronized-output mode 2026, so the terminal shows it at once
// rather than as it arrives.

#include <cstddef>
#include <cstdint>
#include <span>

#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"

namespace relief {

inline constexpr char kBeginSynchronizedUpdate[] = "\x1b[?2026h";
inline constexpr char kEndSynchronizedUpdate[] = "\x1b[?2026l";

// The cells around the picture, in the picture's own border colour (palette entry 0, as a VGA
// monitor showed its overscan) rather than the terminal's background: blanks in that colour,
// which every terminal shows alike. Painted up to kMaxBorderColumns x kMaxBorderRows cells of
// the terminal, so what a terminal claiming any size costs stays bounded.
struct Border {
    int terminal_columns = 0;
    int terminal_rows = 0;
    uint32_t ink = kNoInk;  // kNoInk: the border is left as it is
};
inline constexpr int kMaxBorderColumns = 2 * kMaxPictureColumns;
inline constexpr int kMaxBorderRows = 2 * kMaxPictureRows;

// Bytes encode_frame_diff or encode_border_update may need for a picture of this fit in a
// terminal of the border's size, at most.
std::size_t frame_diff_capacity(const PictureFit& fit, const Border& border);

// How the update starts: from what the terminal shows, or from nothing known (after a resize
// or a resume), when every cell is drawn over whatever is there. Nothing is ever erased first:
// a terminal without synchronized output would show the blank screen.
enum class UpdateStart : bool { FromPrevious, Whole };

// Writes into out (frame_diff_capacity bytes) the update from previous to current
// (fit.columns * fit.rows cells each, row by row; a previous cell of kNoInk is always sent),
// the border first when it has an ink, and returns how many bytes it wrote. The terminal's
// cursor and colours are taken as unknown at the start.
std::size_t encode_frame_diff(std::span<const Cell> previous, std::span<const Cell> current,
                              const PictureFit& fit, ColourDepth depth, UpdateStart start,
                              const Border& border, std::span<char> out);

// The border alone, as one synchronized update (for a picture drawn as an image); the number of
// bytes written into out (frame_diff_capacity bytes).
std::size_t encode_border_update(const Border& border, const PictureFit& fit, ColourDepth depth,
                                 std::span<char> out);

}  // namespace relief

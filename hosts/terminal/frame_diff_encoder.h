#pragma once
// Two pictures of cells turned into the bytes that change a terminal from the first to the
// second: only the cells that differ are sent, the cursor is moved only where the next changed
// cell is not where the last one left it, and a colour is named only when it is not the one in
// use. The whole update sits inside synchronized-output mode 2026, so the terminal shows it at
// once rather than as it arrives.

#include <cstddef>
#include <span>

#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"

namespace relief {

inline constexpr char kBeginSynchronizedUpdate[] = "\x1b[?2026h";
inline constexpr char kEndSynchronizedUpdate[] = "\x1b[?2026l";

// Bytes encode_frame_diff may need for a picture of this fit, at most.
std::size_t frame_diff_capacity(const PictureFit& fit);

// How the update starts: from what the terminal shows, or from a cleared screen (after a resize
// or a resume, when what it shows is not known).
enum class UpdateStart : bool { FromPrevious, FromBlankScreen };

// Writes into out (frame_diff_capacity bytes) the update from previous to current
// (fit.columns * fit.rows cells each, row by row; a previous cell of kNoInk is always sent)
// and returns how many bytes it wrote. The terminal's cursor and colours are taken as unknown
// at the start.
std::size_t encode_frame_diff(std::span<const Cell> previous, std::span<const Cell> current,
                              const PictureFit& fit, ColourDepth depth, UpdateStart start,
                              std::span<char> out);

}  // namespace relief

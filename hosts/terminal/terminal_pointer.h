#pragma once
// The terminal's mouse as the pointer over the picture: the sequences that turn its reports on
// and off (any motion, SGR encoding, in pixels where the terminal has SGR-Pixels), and a report
// mapped to the screen pixel under it through the picture's place among the cells.

#include <optional>
#include <string_view>

#include "core/platform.h"
#include "hosts/keys/terminal_key_decoder.h"
#include "hosts/terminal/picture_fit.h"

namespace relief {

// What the terminal's reports count in.
enum class PointerUnits : uint8_t { Cells, Pixels };

// Reports of every motion (1003) in SGR encoding (1006), and in pixels (1016) for Pixels.
std::string_view pointer_reports_on(PointerUnits units);
// All of them off again, whichever were on.
inline constexpr char kPointerReportsOff[] = "\x1b[?1016l\x1b[?1006l\x1b[?1003l";

// Pixels when the terminal has SGR-Pixels and says how large its cells are (TIOCGWINSZ);
// otherwise cells.
PointerUnits choose_pointer_units(bool pixel_mouse, const CellShape& cell);

// The screen pixel the report points at, or none off the picture. A cell stands for the screen
// pixel under its centre; a terminal pixel for the screen pixel it lies in, cell being the
// size of a cell in those pixels.
std::optional<PointerPosition> terminal_pointer_to_screen(MouseReport report, const PictureFit& fit,
                                                          const CellShape& cell,
                                                          PointerUnits units);

}  // namespace relief

#include "hosts/terminal/terminal_pointer.h"

#include <cstdint>

#include "core/surface.h"

namespace relief {

namespace {

// The screen coordinate at offset (in half units when doubled) along a picture of span units
// that shows length screen pixels; none off the picture.
std::optional<int16_t> along(int64_t offset, int64_t span, int length) {
    if (offset < 0 || offset >= span)
        return std::nullopt;
    return static_cast<int16_t>(offset * length / span);
}

}  // namespace

std::string_view pointer_reports_on(PointerUnits units) {
    return units == PointerUnits::Pixels ? "\x1b[?1003h\x1b[?1006h\x1b[?1016h"
                                         : "\x1b[?1003h\x1b[?1006h";
}

PointerUnits choose_pointer_units(bool pixel_mouse, const CellShape& cell) {
    return pixel_mouse && cell.width > 0 && cell.height > 0 ? PointerUnits::Pixels
                                                            : PointerUnits::Cells;
}

std::optional<PointerPosition> terminal_pointer_to_screen(MouseReport report, const PictureFit& fit,
                                                          const CellShape& cell,
                                                          PointerUnits units) {
    // Reports count from 1.
    const int64_t x = report.x - 1;
    const int64_t y = report.y - 1;
    std::optional<int16_t> column;
    std::optional<int16_t> row;
    if (units == PointerUnits::Pixels) {
        column = along(x - int64_t{fit.left} * cell.width, int64_t{fit.columns} * cell.width,
                       kSurfaceWidth);
        row = along(y - int64_t{fit.top} * cell.height, int64_t{fit.rows} * cell.height,
                    kSurfaceHeight);
    } else {
        // The centre of the cell: offsets and spans in half cells.
        const int64_t cell_x = x - fit.left;
        const int64_t cell_y = y - fit.top;
        if (cell_x >= 0 && cell_x < fit.columns)
            column = along(2 * cell_x + 1, 2 * int64_t{fit.columns}, kSurfaceWidth);
        if (cell_y >= 0 && cell_y < fit.rows)
            row = along(2 * cell_y + 1, 2 * int64_t{fit.rows}, kSurfaceHeight);
    }
    if (!column || !row)
        return std::nullopt;
    return PointerPosition{*column, *row};
}

}  // namespace relief

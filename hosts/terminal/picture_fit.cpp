#include "hosts/terminal/picture_fit.h"

#include <algorithm>

namespace relief {

PictureFit fit_picture(int terminal_columns, int terminal_rows, CellShape cell) {
    const int terminal_columns_available = std::max(terminal_columns, 1);
    const int terminal_rows_available = std::max(terminal_rows, 1);
    const int columns_available = std::min(terminal_columns_available, kMaxPictureColumns);
    const int rows_available = std::min(terminal_rows_available, kMaxPictureRows);
    // Cells far from any real terminal's shape are a wrong report: taken as 1 x 2.
    if (cell.width <= 0 || cell.height < cell.width / 2 || cell.height > cell.width * 4)
        cell = {};
    // W x width : H x height = 4 : 3, so H = 3W width / (4 height); whichever side runs out
    // first sets the size, the other is rounded to the nearest cell.
    const int64_t across = 3 * int64_t{cell.width};  // H = W * across / down
    const int64_t down = 4 * int64_t{cell.height};
    PictureFit fit;
    if (columns_available * across <= rows_available * down) {
        fit.columns = columns_available;
        fit.rows = static_cast<int>(
            std::clamp<int64_t>((columns_available * across + down / 2) / down, 1, rows_available));
    } else {
        fit.rows = rows_available;
        fit.columns = static_cast<int>(std::clamp<int64_t>(
            (rows_available * down + across / 2) / across, 1, columns_available));
    }
    fit.left = (terminal_columns_available - fit.columns) / 2;
    fit.top = (terminal_rows_available - fit.rows) / 2;
    return fit;
}

std::vector<SourceSpan> source_spans(int source_length, int target_length) {
    std::vector<SourceSpan> spans(static_cast<std::size_t>(target_length));
    for (int t = 0; t < target_length; ++t) {
        const int first = t * source_length / target_length;
        const int end = std::max((t + 1) * source_length / target_length, first + 1);
        spans[t] = {static_cast<uint16_t>(first), static_cast<uint16_t>(end - first)};
    }
    return spans;
}

}  // namespace relief

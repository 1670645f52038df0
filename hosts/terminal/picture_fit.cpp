#include "hosts/terminal/picture_fit.h"

#include <algorithm>

namespace relief {

PictureFit fit_picture(int terminal_columns, int terminal_rows) {
    const int terminal_columns_available = std::max(terminal_columns, 1);
    const int terminal_rows_available = std::max(terminal_rows, 1);
    const int columns_available = std::min(terminal_columns_available, kMaxPictureColumns);
    const int rows_available = std::min(terminal_rows_available, kMaxPictureRows);
    PictureFit fit;
    // W : 2H = 4 : 3, so H = 3W / 8; whichever side runs out first sets the size, the other is
    // rounded to the nearest cell.
    if (columns_available * 3 <= rows_available * 8) {
        fit.columns = columns_available;
        fit.rows = std::clamp((columns_available * 3 + 4) / 8, 1, rows_available);
    } else {
        fit.rows = rows_available;
        fit.columns = std::clamp((rows_available * 8 + 1) / 3, 1, columns_available);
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

#include "hosts/terminal/cell_scaler.h"

#include <algorithm>

#include "core/surface.h"

namespace relief {

void CellScaler::set_fit(const PictureFit& fit) {
    fit_ = fit;
    column_spans_ = source_spans(kSurfaceWidth, fit.columns);
    row_spans_ = source_spans(kSurfaceHeight, fit.rows * 2);
    sums_.assign(static_cast<std::size_t>(fit.columns) * 3, 0);
    upper_.assign(static_cast<std::size_t>(fit.columns), Rgb{});
    lower_.assign(static_cast<std::size_t>(fit.columns), Rgb{});
}

void CellScaler::average_row(const uint8_t* screen, const std::array<Rgb, 256>& colours,
                             SourceSpan rows, std::vector<Rgb>& out) {
    std::fill(sums_.begin(), sums_.end(), 0u);
    for (int row = rows.first; row < rows.first + rows.count; ++row) {
        const uint8_t* line = screen + surface_offset(row, 0);
        for (std::size_t x = 0; x < column_spans_.size(); ++x) {
            const SourceSpan span = column_spans_[x];
            uint32_t* sum = &sums_[x * 3];
            for (int column = span.first; column < span.first + span.count; ++column) {
                const Rgb c = colours[line[column]];
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        }
    }
    for (std::size_t x = 0; x < column_spans_.size(); ++x) {
        const uint32_t area = uint32_t{rows.count} * column_spans_[x].count;
        const uint32_t* sum = &sums_[x * 3];
        // Rounded to the nearest, so an area of one colour keeps that colour exactly.
        out[x] = {static_cast<uint8_t>((sum[0] + area / 2) / area),
                  static_cast<uint8_t>((sum[1] + area / 2) / area),
                  static_cast<uint8_t>((sum[2] + area / 2) / area)};
    }
}

void CellScaler::scale(const uint8_t* screen, const std::array<Rgb, 256>& colours,
                       ColourDepth depth, std::span<Cell> cells) {
    const auto columns = static_cast<std::size_t>(fit_.columns);
    for (int y = 0; y < fit_.rows; ++y) {
        average_row(screen, colours, row_spans_[2 * y], upper_);
        average_row(screen, colours, row_spans_[2 * y + 1], lower_);
        Cell* row = &cells[static_cast<std::size_t>(y) * columns];
        if (depth == ColourDepth::Palette256) {
            // The dither's pattern is the terminal's, counted from its corner. Only the pixel
            // row's place in the 4-row pattern counts: the row number itself, doubled, would
            // overflow an int on a terminal of a billion rows.
            const int upper_row = 2 * ((fit_.top + y) % 2);
            for (std::size_t x = 0; x < columns; ++x) {
                const int column = fit_.left + static_cast<int>(x);
                row[x] = {dithered_xterm_colour(upper_[x], column, upper_row),
                          dithered_xterm_colour(lower_[x], column, upper_row + 1)};
            }
            continue;
        }
        for (std::size_t x = 0; x < columns; ++x) {
            row[x] = {ink_for(upper_[x], depth), ink_for(lower_[x], depth)};
        }
    }
}

}  // namespace relief

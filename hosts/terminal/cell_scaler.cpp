#include "hosts/terminal/cell_scaler.h"

#include <algorithm>

#include "core/surface.h"

namespace relief {

namespace {

// A colour's fields in packed_: 21 bits hold the sum of a column over as many as 8224 rows.
constexpr int kFieldBits = 21;
constexpr uint64_t kFieldMask = (uint64_t{1} << kFieldBits) - 1;

// Dividing by an area of at most 65535 pixels, n / d for any n below 2^24 (255 times the
// area, and half of it for the rounding), is (n * m) >> 40 with m = ceil(2^40 / d): the
// multiplier's error adds less than 2^-16 to the quotient, which a remainder of at most
// d - 1 never carries past the next whole number.
constexpr int kReciprocalShift = 40;
uint64_t reciprocal(uint32_t area) {
    return ((uint64_t{1} << kReciprocalShift) + area - 1) / area;
}

}  // namespace

void CellScaler::set_fit(const PictureFit& fit) {
    fit_ = fit;
    column_spans_ = source_spans(kSurfaceWidth, fit.columns);
    row_spans_ = source_spans(kSurfaceHeight, fit.rows * 2);
    reciprocals_.clear();
    for (const SourceSpan rows : row_spans_) {
        if (reciprocals_for(rows.count) != nullptr)
            continue;
        Reciprocals& r = reciprocals_.emplace_back();
        r.row_count = rows.count;
        for (const SourceSpan columns : column_spans_)
            r.per_column.push_back(reciprocal(uint32_t{rows.count} * columns.count));
    }
    column_totals_.assign(kSurfaceWidth, 0);
    red_.assign(kSurfaceWidth, 0);
    green_.assign(kSurfaceWidth, 0);
    blue_.assign(kSurfaceWidth, 0);
    upper_.assign(static_cast<std::size_t>(fit.columns), Rgb{});
    lower_.assign(static_cast<std::size_t>(fit.columns), Rgb{});
    diffusion_.set_width(fit.columns);
}

const uint64_t* CellScaler::reciprocals_for(int row_count) const {
    for (const Reciprocals& r : reciprocals_) {
        if (r.row_count == row_count)
            return r.per_column.data();
    }
    return nullptr;
}

void CellScaler::average_row(const uint8_t* screen, SourceSpan rows, Rgb* out) {
    // Down the span's rows first, a column at a time, and then across each target pixel's
    // columns: every source pixel is looked up once, and each loop runs without a branch.
    uint64_t* totals = column_totals_.data();
    std::fill(column_totals_.begin(), column_totals_.end(), 0);
    for (int row = rows.first; row < rows.first + rows.count; ++row) {
        const uint8_t* line = screen + surface_offset(row, 0);
        for (int column = 0; column < kSurfaceWidth; ++column)
            totals[column] += packed_[line[column]];
    }
    for (int column = 0; column < kSurfaceWidth; ++column) {
        red_[column] = static_cast<uint32_t>(totals[column] & kFieldMask);
        green_[column] = static_cast<uint32_t>(totals[column] >> kFieldBits & kFieldMask);
        blue_[column] = static_cast<uint32_t>(totals[column] >> 2 * kFieldBits);
    }
    const uint64_t* reciprocals = reciprocals_for(rows.count);
    for (std::size_t x = 0; x < column_spans_.size(); ++x) {
        const SourceSpan span = column_spans_[x];
        uint32_t sum[3] = {0, 0, 0};
        for (int column = span.first; column < span.first + span.count; ++column) {
            sum[0] += red_[column];
            sum[1] += green_[column];
            sum[2] += blue_[column];
        }
        // Rounded to the nearest, so an area of one colour keeps that colour exactly.
        const uint32_t half = uint32_t{rows.count} * span.count / 2;
        const auto average = [&](uint32_t total) {
            return static_cast<uint8_t>((total + half) * reciprocals[x] >> kReciprocalShift);
        };
        out[x] = {average(sum[0]), average(sum[1]), average(sum[2])};
    }
}

void CellScaler::scale(const uint8_t* screen, const std::array<Rgb, 256>& colours,
                       ColourDepth depth, std::span<Cell> cells, std::span<const Cell> last) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        packed_[i] = uint64_t{colours[i].r} | uint64_t{colours[i].g} << kFieldBits |
                     uint64_t{colours[i].b} << 2 * kFieldBits;
    }
    const auto columns = static_cast<std::size_t>(fit_.columns);
    for (int y = 0; y < fit_.rows; ++y) {
        average_row(screen, row_spans_[2 * y], upper_.data());
        average_row(screen, row_spans_[2 * y + 1], lower_.data());
        Cell* row = &cells[static_cast<std::size_t>(y) * columns];
        if (depth == ColourDepth::Palette256) {
            const Cell* shown = last.size() == cells.size()
                                    ? &last[static_cast<std::size_t>(y) * columns]
                                    : nullptr;
            diffusion_.name_row(upper_.data(), 2 * y, true, shown, row);
            diffusion_.name_row(lower_.data(), 2 * y + 1, false, shown, row);
            continue;
        }
        for (std::size_t x = 0; x < columns; ++x)
            row[x] = {true_colour_ink(upper_[x]), true_colour_ink(lower_[x])};
    }
}

}  // namespace relief

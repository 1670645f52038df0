/*
 * Collects a picture's luma row by row as it is decoded, averaging square boxes of pixels so that
 * at most kMaxLumaPixels values are kept. The constructor fixes the box size and the area whose
 * lowest and highest luma count; add_rows then takes strips in stored order from the top, and
 * finish hands over the result. Rows stay in their stored orientation until finish turns the
 * averaged picture upright. The range is read from the full-size rows, before any averaging.
 */
#include "cli/import/luma_averager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace relief::cli {

namespace {

// Rounds up, so a remainder gets a box of its own: 1601 pixels at factor 2 make 801 boxes. The
// 64-bit result keeps the product in averaging_factor from overflowing an int.
int64_t boxes(int64_t length, int factor) {
    return (length + factor - 1) / factor;
}

// These orientations swap the picture's sides, so the upright width is the stored height.
bool turns_sideways(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

struct Point {
    int x, y;
};

// Where the upright picture's pixel at (x, y) is stored, in a stored picture of width x height,
// for each EXIF orientation.
Point stored_point(int x, int y, int width, int height, int orientation) {
    // x and y are upright coordinates while width and height are the stored ones. For orientation
    // 6 and a stored 4 x 3 picture, the upright top left (0, 0) is stored at (0, 2), the bottom
    // left.
    switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {y, height - 1 - x};
        case 7:
            return {width - 1 - y, height - 1 - x};
        case 8:
            return {width - 1 - y, x};
        default:
            return {x, y};
    }
}

}  // namespace

// The smallest factor that fits, so no more detail is lost than needed; 1 means the pixels are
// stored as they come.
int averaging_factor(int width, int height) {
    int factor = 1;
    while (boxes(width, factor) * boxes(height, factor) > kMaxLumaPixels)
        ++factor;
    return factor;
}

LumaAverager::LumaAverager(int width, int height, Fit fit, int orientation)
    : orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1) {
    picture_.picture_width = width;
    picture_.picture_height = height;
    picture_.factor = averaging_factor(width, height);
    picture_.width = static_cast<int>(boxes(width, picture_.factor));
    picture_.height = static_cast<int>(boxes(height, picture_.factor));
    picture_.luma.reserve(static_cast<std::size_t>(picture_.width) *
                          static_cast<std::size_t>(picture_.height));
    // Starting from the reversed extremes lets the first pixel in range set both.
    picture_.low = 255.0f;
    picture_.high = 0.0f;
    // The same pixels as luma_range takes on the upright picture, found where they are stored
    // from two opposite corners.
    const bool sideways = turns_sideways(orientation_);
    const int upright_width = sideways ? height : width;
    const int upright_height = sideways ? width : height;
    const Placement p = place_picture(upright_width, upright_height, fit);
    const int x0 = static_cast<int>(std::floor(p.source_x0));
    const int y0 = static_cast<int>(std::floor(p.source_y0));
    const int x1 = std::min(upright_width, static_cast<int>(std::ceil(p.source_x1)));
    const int y1 = std::min(upright_height, static_cast<int>(std::ceil(p.source_y1)));
    // The corners are inclusive, hence the - 1 here and the + 1 below. A stored 1600 x 900 picture
    // with orientation 6 is 900 x 1600 upright; Cover uses its rows 462 to 1137, which are stored
    // columns 462 to 1137 over all 900 rows.
    const Point a = stored_point(x0, y0, width, height, orientation_);
    const Point b = stored_point(x1 - 1, y1 - 1, width, height, orientation_);
    range_x0_ = std::min(a.x, b.x);
    range_y0_ = std::min(a.y, b.y);
    range_x1_ = std::max(a.x, b.x) + 1;
    range_y1_ = std::max(a.y, b.y) + 1;
    strip_luma_.resize(static_cast<std::size_t>(width));
    if (picture_.factor > 1)
        box_sums_.assign(static_cast<std::size_t>(picture_.width), 0.0);
}

// Strips must be as wide as the picture, with their rows packed one after another. Rows beyond the
// picture's height are ignored, so the stored luma cannot outgrow its size.
void LumaAverager::add_rows(const PictureView& strip) {
    const std::size_t row_samples =
        static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.channels);
    for (int row = 0; row < strip.height && rows_seen_ < picture_.picture_height; ++row) {
        PictureView one = strip;
        one.height = 1;
        const std::size_t at = static_cast<std::size_t>(row) * row_samples;
        if (one.samples16 != nullptr)
            one.samples16 += at;
        else
            one.samples8 += at;
        strip_luma(one, strip_luma_);
        add_row(strip_luma_);
    }
}

void LumaAverager::add_row(std::span<const float> row) {
    // Here rows_seen_ is still this row's index; after the increment it is the count that the
    // last-row test below needs.
    if (rows_seen_ >= range_y0_ && rows_seen_ < range_y1_) {
        for (int x = range_x0_; x < range_x1_; ++x) {
            picture_.low = std::min(picture_.low, row[static_cast<std::size_t>(x)]);
            picture_.high = std::max(picture_.high, row[static_cast<std::size_t>(x)]);
        }
    }
    ++rows_seen_;
    if (picture_.factor == 1) {
        picture_.luma.insert(picture_.luma.end(), row.begin(), row.end());
        return;
    }
    const std::size_t factor = static_cast<std::size_t>(picture_.factor);
    for (std::size_t x = 0; x < row.size(); ++x)
        box_sums_[x / factor] += row[x];
    ++box_rows_;
    // The last row of boxes may be short and has to be stored when the picture ends: 5 rows at
    // factor 2 are stored after rows 2, 4 and 5.
    if (box_rows_ == picture_.factor || rows_seen_ == picture_.picture_height)
        store_box_row();
}

void LumaAverager::store_box_row() {
    const int factor = picture_.factor;
    for (int box = 0; box < picture_.width; ++box) {
        // Boxes at the right edge may be narrower, so each sum is divided by the pixels it really
        // holds. At width 5 and factor 2 the third box has min(2, 5 - 4) = 1 column.
        const int columns = std::min(factor, picture_.picture_width - box * factor);
        double& sum = box_sums_[static_cast<std::size_t>(box)];
        picture_.luma.push_back(static_cast<float>(sum / (columns * box_rows_)));
        sum = 0.0;
    }
    box_rows_ = 0;
}

// Moves the picture out, so it comes last and the averager is not to be used afterwards.
LumaPicture LumaAverager::finish() && {
    // Whole even if rows were missing: what reads it then reads black, never past its end.
    picture_.luma.resize(static_cast<std::size_t>(picture_.width) *
                         static_cast<std::size_t>(picture_.height));
    if (orientation_ == 1)
        return std::move(picture_);
    LumaPicture upright = std::move(picture_);
    // Kept from before the swap, because stored_point and the index into the old rows need the
    // stored size. low and high need no turning: they already belong to the upright picture's used
    // part.
    const int width = upright.width;
    const int height = upright.height;
    if (turns_sideways(orientation_)) {
        std::swap(upright.width, upright.height);
        std::swap(upright.picture_width, upright.picture_height);
    }
    std::vector<float> turned(upright.luma.size());
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            const Point s = stored_point(x, y, width, height, orientation_);
            turned[static_cast<std::size_t>(y) * static_cast<std::size_t>(upright.width) +
                   static_cast<std::size_t>(x)] =
                upright.luma[static_cast<std::size_t>(s.y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(s.x)];
        }
    }
    upright.luma = std::move(turned);
    return upright;
}

}  // namespace relief::cli

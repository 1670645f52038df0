#include "cli/import/luma_averager.h"

#include <algorithm>
#include <cmath>

namespace relief::cli {

namespace {

int64_t boxes(int64_t length, int factor) {
    return (length + factor - 1) / factor;
}

// The smallest factor that brings the picture within kMaxLumaPixels.
int averaging_factor(int width, int height) {
    int factor = 1;
    while (boxes(width, factor) * boxes(height, factor) > kMaxLumaPixels)
        ++factor;
    return factor;
}

}  // namespace

LumaAverager::LumaAverager(int width, int height, Fit fit) {
    picture_.picture_width = width;
    picture_.picture_height = height;
    picture_.factor = averaging_factor(width, height);
    picture_.width = static_cast<int>(boxes(width, picture_.factor));
    picture_.height = static_cast<int>(boxes(height, picture_.factor));
    picture_.luma.reserve(static_cast<std::size_t>(picture_.width) *
                          static_cast<std::size_t>(picture_.height));
    picture_.low = 255.0f;
    picture_.high = 0.0f;
    // The same pixels as luma_range takes.
    const Placement p = place_picture(width, height, fit);
    range_x0_ = static_cast<int>(std::floor(p.source_x0));
    range_y0_ = static_cast<int>(std::floor(p.source_y0));
    range_x1_ = std::min(width, static_cast<int>(std::ceil(p.source_x1)));
    range_y1_ = std::min(height, static_cast<int>(std::ceil(p.source_y1)));
    strip_luma_.resize(static_cast<std::size_t>(width));
    if (picture_.factor > 1)
        box_sums_.assign(static_cast<std::size_t>(picture_.width), 0.0);
}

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
    if (box_rows_ == picture_.factor || rows_seen_ == picture_.picture_height)
        store_box_row();
}

void LumaAverager::store_box_row() {
    const int factor = picture_.factor;
    for (int box = 0; box < picture_.width; ++box) {
        const int columns = std::min(factor, picture_.picture_width - box * factor);
        double& sum = box_sums_[static_cast<std::size_t>(box)];
        picture_.luma.push_back(static_cast<float>(sum / (columns * box_rows_)));
        sum = 0.0;
    }
    box_rows_ = 0;
}

LumaPicture LumaAverager::finish() && {
    // Whole even if rows were missing: what reads it then reads black, never past its end.
    picture_.luma.resize(static_cast<std::size_t>(picture_.width) *
                         static_cast<std::size_t>(picture_.height));
    return std::move(picture_);
}

}  // namespace relief::cli

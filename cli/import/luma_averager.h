#pragma once
// A picture's luma gathered row by row as the decoder gives it, so that no whole decoded picture
// is ever held. Luma is kept for at most kMaxLumaPixels: a larger picture is averaged down by a
// whole factor, in boxes of factor x factor pixels, which leaves the largest pictures costing a
// few megabytes instead of hundreds. Such a picture is still several times the relief's size
// each way, and the resampling filter does the rest. Pictures within the limit are kept as they
// are, and give exactly the relief that import_luma gives on their picture_luma.
//
// The rows come as stored; an EXIF orientation other than 1 turns the gathered luma upright at
// the end, and the fit's part used for the levels is the upright picture's.

#include <cstdint>
#include <span>
#include <vector>

#include "cli/import/import_core.h"

namespace relief::cli {

inline constexpr int64_t kMaxLumaPixels = int64_t{1} << 22;

// The smallest whole factor that brings a picture of width x height within kMaxLumaPixels.
int averaging_factor(int width, int height);

class LumaAverager {
  public:
    // width x height as stored; orientation as EXIF numbers it (1 upright, 6 turned a quarter
    // clockwise to be upright, ...).
    LumaAverager(int width, int height, Fit fit, int orientation = 1);
    // The next rows of the picture, from the top down, each of the picture's width.
    void add_rows(const PictureView& strip);
    // Once every row was added.
    LumaPicture finish() &&;

  private:
    void add_row(std::span<const float> row);
    void store_box_row();

    LumaPicture picture_;
    int orientation_ = 1;
    int rows_seen_ = 0;
    // The part of the picture that the fit uses, in whole pixels, for the levels.
    int range_x0_ = 0, range_y0_ = 0, range_x1_ = 0, range_y1_ = 0;
    std::vector<float> strip_luma_;
    std::vector<double> box_sums_;  // the stored row being summed, when averaging
    int box_rows_ = 0;              // picture rows in box_sums_
};

}  // namespace relief::cli

#pragma once
// Turning a decoded picture into a relief: luma, the fit to the screen's shape, resampling, the
// levels, an optional blur. Plain functions over sample arrays; no file is touched here.
//
// The relief's 320 x 200 pixels are shown at 4:3, so each is 1.2 times as tall as it is wide.
// A picture's pixels are taken as square; the fit maps the picture onto the 4:3 screen so that
// a circle in the picture stays a circle on the screen.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/surface.h"

namespace relief::cli {

using Relief = std::array<uint8_t, kSurfaceBytes>;

// How the picture's shape is matched to the screen's 4:3.
enum class Fit {
    Cover,    // fills the screen; what stands out on the long side is cut off evenly
    Contain,  // all of the picture, centred; the margins are height 0
    Stretch,  // all of the picture onto all of the screen, whatever its shape
};

enum class Levels {
    // The lowest luma of the part of the picture used becomes 0 and the highest 255. Taken
    // from the picture, not the resampled relief, so a filter's overshoot at a sharp edge does
    // not shrink the range.
    Auto,
    None,  // luma as it is
};

struct ImportOptions {
    Fit fit = Fit::Cover;
    bool invert = false;
    Levels levels = Levels::Auto;
    // The standard deviation of a Gaussian blur in pixel widths (vertically 1/1.2 as many rows,
    // so the blur is round on the screen); 0 for none.
    double blur = 0.0;
};
inline constexpr double kMaxBlur = 32.0;

// A decoded picture as stored: channels interleaved (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA),
// 8 or 16 bits a sample; exactly one of the two sample pointers is set.
struct PictureView {
    int width = 0;
    int height = 0;
    int channels = 0;
    const uint8_t* samples8 = nullptr;
    const uint16_t* samples16 = nullptr;
};

// Each pixel's luma on the 0..255 scale: BT.601 weights (0.299, 0.587, 0.114) on the stored
// values, rounded to the stored precision (a whole number for 8-bit samples, a 16-bit value / 257
// for 16-bit ones). Alpha makes a pixel darker in proportion: transparent is black.
std::vector<float> picture_luma(const PictureView& picture);
// The same for the rows of a strip, into out (width x height values).
void strip_luma(const PictureView& strip, std::span<float> out);

// Where the picture goes: the part of it that is used, in its own pixels, and the rectangle of
// the relief it is resampled onto.
struct Placement {
    double source_x0 = 0, source_y0 = 0, source_x1 = 0, source_y1 = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
Placement place_picture(int width, int height, Fit fit);

// A picture's luma on its way into a relief, perhaps averaged down (LumaAverager).
struct LumaPicture {
    std::vector<float> luma;  // width x height, row by row
    int width = 0;
    int height = 0;
    int picture_width = 0;  // the picture's own size
    int picture_height = 0;
    int factor = 1;  // picture pixels per stored pixel, along each side
    // The lowest and highest luma of the part of the picture that the fit uses, taken from the
    // picture's own pixels (not the averaged ones) so that averaging leaves the levels alone.
    float low = 0.0f;
    float high = 0.0f;
};

// The whole import on a luma picture: invert, fit and resample, levels, blur, rounding to bytes.
// Resampling uses stb_image_resize's filters (Mitchell when shrinking, Catmull-Rom when
// enlarging); a picture already of the relief's size under Stretch is taken as it is.
Relief import_picture(LumaPicture picture, const ImportOptions& options);

// import_picture on the luma of a whole picture of width x height, as picture_luma gives it.
Relief import_luma(std::span<const float> luma, int width, int height,
                   const ImportOptions& options);

// The lowest and highest luma of the part of a width-wide picture that the placement uses.
std::pair<float, float> luma_range(std::span<const float> luma, int width, const Placement& p);

// Maps low..high onto 0..255; leaves the values alone when the range is under half a level
// (a flat picture stays flat instead of having its rounding noise stretched).
void stretch_levels(std::span<float> values, float low, float high);

// A Gaussian blur of the whole 320 x 200 relief, edges clamped, as ImportOptions::blur says.
void blur_relief(std::span<float> relief, double blur);

}  // namespace relief::cli

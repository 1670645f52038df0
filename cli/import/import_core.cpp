/*
 * Turns a picture's luma into the 320 x 200 bytes of a relief. Samples become floats on the 0..255
 * scale first, and place_picture decides which part of the picture lands on which rectangle of the
 * relief. import_picture then runs the steps in a fixed order: invert, resample, stretch the
 * levels, set into a zero-filled relief, blur, round. The values stay floats until that last step,
 * so overshoot and fractions survive between steps. The functions share no state; the lowest and
 * highest luma travel with the picture and have to be known before import_picture is called.
 */
#include "cli/import/import_core.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace relief::cli {

namespace {

// The screen shows 320 x 200 at 4:3: a pixel is 1.2 pixel widths tall.
constexpr double kPixelAspect = (320.0 / 200.0) / (4.0 / 3.0);
constexpr double kScreenAspect = 4.0 / 3.0;

// Rounded luma in integers: (299 R + 587 G + 114 B + 500) / 1000 is the BT.601 sum rounded half up.
uint32_t weighted_luma(uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 1000, so white stays exactly white: 255 gives 255500 / 1000 = 255.
    // With 16-bit samples the sum reaches at most 65535500, well within 32 bits.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

template <typename Sample>
void luma_of(const Sample* samples, const PictureView& picture, uint32_t max_value, float scale,
             std::span<float> luma) {
    // Two-channel and four-channel pictures carry alpha as their last sample; with fewer than
    // three channels the first sample is the luma itself.
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    const int channels = picture.channels;
    const bool colour = channels >= 3;
    const bool alpha = channels == 2 || channels == 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const Sample* p = samples + i * static_cast<std::size_t>(channels);
        uint64_t y = colour ? weighted_luma(p[0], p[1], p[2]) : p[0];
        if (alpha) {
            const uint64_t a = p[channels - 1];
            // Adding half of max_value rounds to nearest: luma 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            y = (y * a + max_value / 2) / max_value;
        }
        luma[i] = static_cast<float>(y) * scale;
    }
}

}  // namespace

// Dividing by 257 brings 16-bit samples onto the 8-bit scale exactly, as 65535 / 257 = 255. out
// needs room for width x height values.
void strip_luma(const PictureView& strip, std::span<float> out) {
    if (strip.samples16 != nullptr)
        luma_of(strip.samples16, strip, 65535, 1.0f / 257.0f, out);
    else
        luma_of(strip.samples8, strip, 255, 1.0f, out);
}

std::vector<float> picture_luma(const PictureView& picture) {
    std::vector<float> luma(static_cast<std::size_t>(picture.width) *
                            static_cast<std::size_t>(picture.height));
    strip_luma(picture, luma);
    return luma;
}

// Both sizes must be positive, since the shape is found by dividing by height. The source
// rectangle starts as the whole picture and the target as the whole screen, which is already the
// answer for Stretch; the other fits narrow one of the two.
Placement place_picture(int width, int height, Fit fit) {
    Placement p;
    p.source_x1 = width;
    p.source_y1 = height;
    p.width = kSurfaceWidth;
    p.height = kSurfaceHeight;
    const double aspect = static_cast<double>(width) / height;
    if (fit == Fit::Cover) {
        if (aspect > kScreenAspect) {
            // 1600 x 900 keeps 900 x 4/3 = 1200 columns, from 200 to 1400. The edges may be
            // fractional; the resampling takes them as they are.
            const double used = height * kScreenAspect;
            p.source_x0 = (width - used) / 2;
            p.source_x1 = p.source_x0 + used;
        } else {
            const double used = width / kScreenAspect;
            p.source_y0 = (height - used) / 2;
            p.source_y1 = p.source_y0 + used;
        }
    } else if (fit == Fit::Contain) {
        if (aspect > kScreenAspect) {
            // 1600 x 900 fills 320 columns and 320 / 1.778 / 1.2 = 150 rows, leaving 25 above and
            // below. The clamp keeps at least one row for a very wide picture, whose share would
            // round to 0.
            const double rows = kSurfaceWidth / aspect / kPixelAspect;
            p.height = std::clamp(static_cast<int>(std::lround(rows)), 1, kSurfaceHeight);
        } else {
            const double columns = kSurfaceHeight * kPixelAspect * aspect;
            p.width = std::clamp(static_cast<int>(std::lround(columns)), 1, kSurfaceWidth);
        }
        // When the leftover is odd, the extra column or row falls to the right or the bottom.
        p.x = (kSurfaceWidth - p.width) / 2;
        p.y = (kSurfaceHeight - p.height) / 2;
    }
    return p;
}

// Rounds the used part outwards, so a pixel that is only partly used counts too. The height
// follows from the number of values. With no pixels in the part the result is 255 and 0, a range
// that stretch_levels leaves alone.
std::pair<float, float> luma_range(std::span<const float> luma, int width, const Placement& p) {
    const int height = static_cast<int>(luma.size() / static_cast<std::size_t>(width));
    const int x0 = static_cast<int>(std::floor(p.source_x0));
    const int y0 = static_cast<int>(std::floor(p.source_y0));
    const int x1 = std::min(width, static_cast<int>(std::ceil(p.source_x1)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(p.source_y1)));
    float low = 255.0f;
    float high = 0.0f;
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            const float v = luma[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(column)];
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return {low, high};
}

void stretch_levels(std::span<float> values, float low, float high) {
    // Written as a negation so that a reversed range or a NaN also returns here, before the
    // division.
    if (!(high - low >= 0.5f))
        return;
    // A range of 50..150 has gain 2.55 and puts 100 at 127.5. Values outside the range land
    // outside 0..255 and are clamped only when import_picture rounds.
    const float gain = 255.0f / (high - low);
    for (float& v : values)
        v = (v - low) * gain;
}

namespace {

// The weights reach three standard deviations to each side, so sigma 1 gives radius 3 and seven
// weights. sigma must be above 0, which blur_relief checks.
std::vector<float> gaussian_kernel(double sigma) {
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-0.5 * (i * i) / (sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its height.
    for (float& w : kernel)
        w = static_cast<float>(w / sum);
    return kernel;
}

// One pass along rows (step 1) or columns (step 320), edges clamped.
void blur_pass(std::span<float> relief, const std::vector<float>& kernel, bool along_rows) {
    const int radius = static_cast<int>(kernel.size() / 2);
    const int length = along_rows ? kSurfaceWidth : kSurfaceHeight;
    const int lines = along_rows ? kSurfaceHeight : kSurfaceWidth;
    std::vector<float> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return along_rows ? relief[surface_offset(l, i)] : relief[surface_offset(i, l)];
        };
        // The line is copied first because the results go back into relief; reading them again
        // would blur values already blurred.
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = at(i);
        for (int i = 0; i < length; ++i) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                // Past an end the edge pixel is repeated, so the weights still add up to 1 there.
                const int j = std::clamp(i + k, 0, length - 1);
                sum += kernel[static_cast<std::size_t>(k + radius)] *
                       line[static_cast<std::size_t>(j)];
            }
            at(i) = sum;
        }
    }
}

}  // namespace

void blur_relief(std::span<float> relief, double blur) {
    if (!(blur > 0.0))
        return;
    // A Gaussian splits into a pass along rows and one along columns. Rows are 1.2 times as far
    // apart as columns, so a blur of 6 uses 6 columns but 5 rows.
    blur_pass(relief, gaussian_kernel(blur), true);
    blur_pass(relief, gaussian_kernel(blur / kPixelAspect), false);
}

Relief import_picture(LumaPicture picture, const ImportOptions& options) {
    // Inverting comes before the margins exist, so under Contain they stay at height 0. low and
    // high must follow, or the stretch would use the wrong range: 50..200 becomes 55..205.
    if (options.invert) {
        for (float& v : picture.luma)
            v = 255.0f - v;
        // 255 - v rounds the same way for every v, so the extremes swap exactly.
        const float low = 255.0f - picture.high;
        picture.high = 255.0f - picture.low;
        picture.low = low;
    }
    const int width = picture.picture_width;
    const int height = picture.picture_height;
    const Placement p = place_picture(width, height, options.fit);
    std::vector<float> placed(static_cast<std::size_t>(p.width) *
                              static_cast<std::size_t>(p.height));
    if (picture.factor == 1 && p.width == width && p.height == height && p.source_x0 == 0 &&
        p.source_y0 == 0 && p.source_x1 == width && p.source_y1 == height) {
        placed = std::move(picture.luma);
    } else {
        // The used part in the stored pixels' coordinates, as fractions of the stored picture.
        const double factor = picture.factor;
        // Dividing by the factor and then by the stored size allows for a last box that is only
        // partly filled: 1601 columns at factor 2 are stored as 801, and the right edge is 800.5 /
        // 801, not 1.
        stbir_resize_region(picture.luma.data(), picture.width, picture.height,
                            picture.width * static_cast<int>(sizeof(float)), placed.data(), p.width,
                            p.height, p.width * static_cast<int>(sizeof(float)), STBIR_TYPE_FLOAT,
                            1, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                            STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                            nullptr, static_cast<float>(p.source_x0 / factor / picture.width),
                            static_cast<float>(p.source_y0 / factor / picture.height),
                            static_cast<float>(p.source_x1 / factor / picture.width),
                            static_cast<float>(p.source_y1 / factor / picture.height));
    }
    if (options.levels == Levels::Auto)
        stretch_levels(placed, picture.low, picture.high);
    // Whatever the picture does not cover keeps height 0. The blur runs after this, so under
    // Contain it also softens the border between picture and margin.
    std::vector<float> relief(kSurfaceBytes, 0.0f);
    for (int row = 0; row < p.height; ++row) {
        for (int column = 0; column < p.width; ++column) {
            relief[surface_offset(p.y + row, p.x + column)] =
                placed[static_cast<std::size_t>(row) * p.width + column];
        }
    }
    blur_relief(relief, options.blur);
    Relief bytes{};
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        // Clamping comes before the cast because filter overshoot can leave 0..255, which a byte
        // cannot hold.
        bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(relief[i], 0.0f, 255.0f)));
    }
    return bytes;
}

// Fills in what import_picture expects to find ready: the range of the part used, found with the
// same placement. The factor stays 1, as nothing was averaged. luma must hold width x height
// values.
Relief import_luma(std::span<const float> luma, int width, int height,
                   const ImportOptions& options) {
    LumaPicture picture;
    picture.luma.assign(luma.begin(), luma.end());
    picture.width = picture.picture_width = width;
    picture.height = picture.picture_height = height;
    std::tie(picture.low, picture.high) =
        luma_range(luma, width, place_picture(width, height, options.fit));
    return import_picture(std::move(picture), options);
}

}  // namespace relief::cli

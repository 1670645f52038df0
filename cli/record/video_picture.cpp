/*
 * Turns a paletted screen into the three planes of a Y'CbCr frame. The constructor works out once
 * which source row and columns each output sample reads, since that depends on the scale alone.
 * Each draw then converts the 256 palette entries into a colour table first, because the luma and
 * chroma passes both look pixels up there instead of converting them one by one. Both passes go
 * from top to bottom and copy the line above wherever the source rows repeat.
 */
#include "cli/record/video_picture.h"

#include <cstring>

#include "core/surface.h"

namespace relief::cli {

namespace {

// BT.709's luma weights of red and blue; green's is what is left.
constexpr double kKr = 0.2126;
constexpr double kKb = 0.0722;

}  // namespace

int video_row_start(unsigned scale, int row) {
    const int unit = scale >= 2 ? 2 : 1;
    // Adding half the divisor makes the integer division round to nearest. At scale 1, rows 1, 2
    // and 3 start at 1, 2 and 4, so row 2 is shown twice; at scale 4, rows 1 and 2 start at 4 and
    // 10, runs of 4 and 6.
    const int units = video_height(scale) / unit;
    // round(row * units / 200), never a half (see the header).
    return unit * ((row * units + kSurfaceHeight / 2) / kSurfaceHeight);
}

VideoColour video_colour(Rgb rgb) {
    const double r = rgb.r / 255.0;
    const double g = rgb.g / 255.0;
    const double b = rgb.b / 255.0;
    const double y = kKr * r + (1.0 - kKr - kKb) * g + kKb * b;
    // The divisors bring both differences into -0.5..0.5: pure blue gives pb = 0.5, so Cb = 240.
    const double pb = (b - y) / (2.0 * (1.0 - kKb));
    const double pr = (r - y) / (2.0 * (1.0 - kKr));
    return {static_cast<uint8_t>(16.0 + 219.0 * y + 0.5), 128.0 + 224.0 * pb, 128.0 + 224.0 * pr};
}

VideoPicture::VideoPicture(unsigned scale) : scale_(scale) {
    source_row_.resize(static_cast<std::size_t>(height()));
    for (int row = 0; row < kSurfaceHeight; ++row) {
        // Each run ends where the next starts, from 0 to the height, so no output row is left
        // unset.
        for (int out = video_row_start(scale, row); out < video_row_start(scale, row + 1); ++out)
            source_row_[static_cast<std::size_t>(out)] = static_cast<uint8_t>(row);
    }
    chroma_columns_.resize(static_cast<std::size_t>(width() / 2));
    for (std::size_t i = 0; i < chroma_columns_.size(); ++i) {
        // At scale 3, chroma column 1 covers luma columns 2 and 3, which show source columns 0 and
        // 1.
        chroma_columns_[i] = {static_cast<uint16_t>(2 * i / scale),
                              static_cast<uint16_t>((2 * i + 1) / scale)};
    }
}

void VideoPicture::draw(const Screen& screen, const Palette& palette, const YuvPlanes& planes) {
    const std::array<Rgb, 256> rgb = expand_palette(palette);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        colours_[i] = video_colour(rgb[i]);
    draw_luma(screen, planes);
    draw_chroma(screen, planes);
}

// Each source row is drawn once and copied down its run.
void VideoPicture::draw_luma(const Screen& screen, const YuvPlanes& planes) const {
    const auto width_bytes = static_cast<std::size_t>(width());
    for (int out = 0; out < height(); ++out) {
        uint8_t* line = planes.data[0] + static_cast<std::ptrdiff_t>(out) * planes.stride[0];
        const int source = source_row_[static_cast<std::size_t>(out)];
        if (out > 0 && source_row_[static_cast<std::size_t>(out - 1)] == source) {
            std::memcpy(line, line - planes.stride[0], width_bytes);
            continue;
        }
        const uint8_t* pixels = screen.data() + surface_offset(source, 0);
        for (int column = 0; column < kSurfaceWidth; ++column) {
            std::memset(line + static_cast<std::size_t>(column) * scale_,
                        colours_[pixels[column]].y, scale_);
        }
    }
}

void VideoPicture::draw_chroma(const Screen& screen, const YuvPlanes& planes) const {
    const auto width_bytes = chroma_columns_.size();
    for (int out = 0; out < height() / 2; ++out) {
        uint8_t* cb_line = planes.data[1] + static_cast<std::ptrdiff_t>(out) * planes.stride[1];
        uint8_t* cr_line = planes.data[2] + static_cast<std::ptrdiff_t>(out) * planes.stride[2];
        const int top = source_row_[2 * static_cast<std::size_t>(out)];
        const int bottom = source_row_[2 * static_cast<std::size_t>(out) + 1];
        // Both rows of the pair must match: at scale 1 the first pair mixes source rows 0 and 1,
        // the second shows row 2 twice.
        if (out > 0 && source_row_[2 * static_cast<std::size_t>(out) - 2] == top &&
            source_row_[2 * static_cast<std::size_t>(out) - 1] == bottom) {
            std::memcpy(cb_line, cb_line - planes.stride[1], width_bytes);
            std::memcpy(cr_line, cr_line - planes.stride[2], width_bytes);
            continue;
        }
        const uint8_t* upper = screen.data() + surface_offset(top, 0);
        const uint8_t* lower = screen.data() + surface_offset(bottom, 0);
        for (std::size_t i = 0; i < width_bytes; ++i) {
            const auto [left, right] = chroma_columns_[i];
            const VideoColour& a = colours_[upper[left]];
            const VideoColour& b = colours_[upper[right]];
            const VideoColour& c = colours_[lower[left]];
            const VideoColour& d = colours_[lower[right]];
            cb_line[i] = static_cast<uint8_t>((a.cb + b.cb + c.cb + d.cb) * 0.25 + 0.5);
            cr_line[i] = static_cast<uint8_t>((a.cr + b.cr + c.cr + d.cr) * 0.25 + 0.5);
        }
    }
}

}  // namespace relief::cli

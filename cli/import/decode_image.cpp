#include "cli/import/decode_image.h"

#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "cli/import/luma_averager.h"
#include "cli/import/picture_header.h"
#include "core/printable_text.h"

namespace relief::cli {

namespace {

// Rows decoded at a time: the loaders read from the top down, so a strip costs its rows only.
constexpr int kStripRows = 16;

// libvips reports the decoders' warnings through GLib's log, to standard error. They are kept
// instead: the first one often says what the error after it does not ("IDAT: CRC error").
std::string& first_warning() {
    static std::string warning;
    return warning;
}

extern "C" void keep_first_warning(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    // libvips's own "error in tile x y" says where, not why.
    const std::string_view text = message != nullptr ? message : "";
    if (first_warning().empty() && !text.starts_with("error in tile"))
        first_warning() = text;
}

// libvips started once: only the loaders called by name below, nothing cached between pictures
// (each is decoded once), one thread.
bool start_vips(std::string& error) {
    static const bool started = [] {
        if (vips_init("relief") != 0)
            return false;
        vips_block_untrusted_set(TRUE);
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        g_log_set_handler("VIPS",
                          static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                      G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                          keep_first_warning, nullptr);
        return true;
    }();
    if (!started)
        error = "cannot start libvips";
    return started;
}

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Image = std::unique_ptr<VipsImage, Unref>;
using Region = std::unique_ptr<VipsRegion, Unref>;

// The decoder's reason, one line: libvips's first error without the name of the part that
// gave it, and the first warning when there was one.
std::string decoder_reason() {
    std::string text = vips_error_buffer();
    vips_error_clear();
    text = text.substr(0, text.find('\n'));
    if (const std::size_t colon = text.find(": "); colon != std::string::npos)
        text.erase(0, colon + 2);
    if (!first_warning().empty() && text.find(first_warning()) == std::string::npos)
        text += (text.empty() ? "" : ": ") + first_warning();
    return "truncated or corrupt (" + printable_text(text.empty() ? "unknown" : text) + ")";
}

// The picture's header read by its own loader; its pixels are decoded as they are asked for.
Image open_picture(std::span<const uint8_t> bytes, PictureFormat format) {
    // The loaders only read the buffer.
    void* data = const_cast<uint8_t*>(bytes.data());
    VipsImage* image = nullptr;
    int failed = -1;
    switch (format) {
        case PictureFormat::Png:
            failed =
                vips_pngload_buffer(data, bytes.size(), &image, "access", VIPS_ACCESS_SEQUENTIAL,
                                    "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
            break;
        case PictureFormat::Jpeg:
            failed =
                vips_jpegload_buffer(data, bytes.size(), &image, "access", VIPS_ACCESS_SEQUENTIAL,
                                     "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
            break;
        case PictureFormat::Gif:
            failed =
                vips_gifload_buffer(data, bytes.size(), &image, "access", VIPS_ACCESS_SEQUENTIAL,
                                    "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
            break;
    }
    return Image(failed == 0 ? image : nullptr);
}

// CMYK as the JPEG loader gives it (ink, 0 for none) to RGB: what is left of each colour under
// its ink and the black.
void cmyk_to_rgb(const uint8_t* cmyk, int pixels, std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<std::size_t>(pixels) * 3);
    for (int i = 0; i < pixels; ++i) {
        const uint8_t* p = cmyk + 4 * static_cast<std::ptrdiff_t>(i);
        const unsigned left = 255u - p[3];
        for (int c = 0; c < 3; ++c)
            rgb[static_cast<std::size_t>(3 * i + c)] =
                static_cast<uint8_t>(((255u - p[c]) * left + 127) / 255);
    }
}

}  // namespace

std::optional<LumaPicture> decode_luma(std::span<const uint8_t> bytes, Fit fit,
                                       std::string& error) {
    const std::optional<PictureHeader> header = read_picture_header(bytes, error);
    if (!header || !start_vips(error))
        return std::nullopt;
    first_warning().clear();
    const Image image = open_picture(bytes, header->format);
    if (!image) {
        error = decoder_reason();
        return std::nullopt;
    }
    const int width = vips_image_get_width(image.get());
    const int height = vips_image_get_height(image.get());
    const int bands = vips_image_get_bands(image.get());
    const VipsBandFormat format = vips_image_get_format(image.get());
    const bool cmyk = vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_CMYK;
    // The checked header bounds what is decoded.
    if (width <= 0 || height <= 0 || width > header->width || height > header->height) {
        error = "corrupt (its header and its decoder disagree on its size)";
        return std::nullopt;
    }
    if ((format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT) || bands < 1 || bands > 4 ||
        (cmyk && (bands != 4 || format != VIPS_FORMAT_UCHAR))) {
        error = "not read: samples of a kind relief does not read";
        return std::nullopt;
    }
    LumaAverager averager(width, height, fit);
    const Region region(vips_region_new(image.get()));
    std::vector<uint8_t> rgb;
    for (int top = 0; top < height; top += kStripRows) {
        const VipsRect rect{0, top, width, std::min(kStripRows, height - top)};
        if (vips_region_prepare(region.get(), &rect) != 0) {
            error = decoder_reason();
            return std::nullopt;
        }
        for (int y = top; y < top + rect.height; ++y) {
            const auto* row =
                reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region.get(), 0, y));
            PictureView view{width, 1, bands, nullptr, nullptr};
            if (cmyk) {
                cmyk_to_rgb(row, width, rgb);
                view.channels = 3;
                view.samples8 = rgb.data();
            } else if (format == VIPS_FORMAT_USHORT) {
                view.samples16 = reinterpret_cast<const uint16_t*>(row);
            } else {
                view.samples8 = row;
            }
            averager.add_rows(view);
        }
    }
    return std::move(averager).finish();
}

}  // namespace relief::cli

#include "cli/import/decode_image.h"

#include <algorithm>
#include <vector>

#include "cli/import/luma_averager.h"
#include "cli/import/picture_header.h"
#include "cli/import/vips_library.h"
#include "core/printable_text.h"

namespace relief::cli {

namespace {

// Rows decoded at a time: the loaders read from the top down, so a strip costs its rows only.
constexpr int kStripRows = 16;

// The JPEG decoder shrinks by 2, 4 or 8 as it decodes, at no cost: the largest of them within
// the averaging factor, which LumaAverager takes the rest of the way.
int jpeg_shrink(int factor) {
    return factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
}

// The picture's header read by its own loader, which decodes the pixels as they are asked for,
// from the top down, and stops at the first error. Pictures beyond what LumaAverager keeps are
// shrunk by the loaders that can do it as they decode.
VipsImagePointer open_picture(std::span<const uint8_t> bytes, const PictureHeader& header) {
    // The loaders only read the buffer.
    void* data = const_cast<uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    const int factor = averaging_factor(header.width, header.height);
    VipsImage* image = nullptr;
    int failed = -1;
    constexpr VipsAccess kSequential = VIPS_ACCESS_SEQUENTIAL;
    constexpr VipsFailOn kOnError = VIPS_FAIL_ON_ERROR;
    switch (header.format) {
        case PictureFormat::Png:
            failed = vips_pngload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                         kOnError, nullptr);
            break;
        case PictureFormat::Jpeg:
            failed = vips_jpegload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                          kOnError, "shrink", jpeg_shrink(factor), nullptr);
            break;
        case PictureFormat::Gif:
            failed = vips_gifload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                         kOnError, nullptr);
            break;
        case PictureFormat::Webp:
            failed = vips_webpload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                          kOnError, "scale", 1.0 / factor, nullptr);
            break;
        case PictureFormat::Tiff:
            failed = vips_tiffload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                          kOnError, nullptr);
            break;
        case PictureFormat::Heif:
            failed = vips_heifload_buffer(data, size, &image, "access", kSequential, "fail_on",
                                          kOnError, nullptr);
            break;
    }
    return VipsImagePointer(failed == 0 ? image : nullptr);
}

// The next image of a chain, or nothing when its operation failed. out is read once the
// operation has run: it is taken by reference.
VipsImagePointer then(int failed, VipsImage*& out) {
    return VipsImagePointer(failed == 0 ? out : nullptr);
}

// The picture as sRGB: 1 to 4 bands (grey, grey and alpha, RGB, RGBA) of 8 or 16 bits. An
// embedded profile, or CMYK, goes through libvips's colour management (lcms); other pictures are
// taken as sRGB already, as they are shown; samples of other kinds (floating point, Lab) are
// converted to 8-bit sRGB.
VipsImagePointer as_srgb(VipsImagePointer image) {
    VipsImage* out = nullptr;
    const VipsBandFormat format = vips_image_get_format(image.get());
    const bool cmyk = vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_CMYK;
    if (cmyk || vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) != 0) {
        image = then(vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, "intent",
                                        VIPS_INTENT_RELATIVE, "depth",
                                        format == VIPS_FORMAT_USHORT ? 16 : 8, nullptr),
                     out);
    } else if (format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT) {
        image = then(vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr), out);
        if (image)
            image = then(vips_cast_uchar(image.get(), &out, nullptr), out);
    }
    if (image && vips_image_get_bands(image.get()) > 4) {
        // Extra bands (a TIFF's spot colours) are left out.
        const int keep = vips_image_get_bands(image.get()) >= 3 ? 3 : 1;
        image = then(vips_extract_band(image.get(), &out, 0, "n", keep, nullptr), out);
    }
    return image;
}

}  // namespace

std::optional<LumaPicture> decode_luma(std::span<const uint8_t> bytes, Fit fit,
                                       std::string& error) {
    const std::optional<PictureHeader> header = read_picture_header(bytes, error);
    if (!header || !start_vips(error))
        return std::nullopt;
    clear_vips_warnings();
    VipsImagePointer loaded = open_picture(bytes, *header);
    if (!loaded) {
        error = "truncated or corrupt (" + printable_text(vips_reason()) + ")";
        return std::nullopt;
    }
    const int64_t width = vips_image_get_width(loaded.get());
    const int64_t height = vips_image_get_height(loaded.get());
    // The checked header bounds what is decoded (a HEIF picture's may be turned upright).
    if (width <= 0 || height <= 0 || width * height > int64_t{header->width} * header->height ||
        std::max(width, height) > std::max(header->width, header->height)) {
        error = "corrupt (its header and its decoder disagree on its size)";
        return std::nullopt;
    }
    const int orientation = vips_image_get_orientation(loaded.get());
    VipsImagePointer image = as_srgb(std::move(loaded));
    if (!image) {
        error = "not read: " + printable_text(vips_reason());
        return std::nullopt;
    }
    const int bands = vips_image_get_bands(image.get());
    const bool deep = vips_image_get_format(image.get()) == VIPS_FORMAT_USHORT;
    LumaAverager averager(static_cast<int>(width), static_cast<int>(height), fit, orientation);
    VipsRegionPointer region(vips_region_new(image.get()));
    for (int top = 0; top < height; top += kStripRows) {
        const VipsRect rect{0, top, static_cast<int>(width),
                            std::min(kStripRows, static_cast<int>(height) - top)};
        if (vips_region_prepare(region.get(), &rect) != 0) {
            error = "truncated or corrupt (" + printable_text(vips_reason()) + ")";
            return std::nullopt;
        }
        for (int y = top; y < top + rect.height; ++y) {
            const auto* row = VIPS_REGION_ADDR(region.get(), 0, y);
            PictureView view{static_cast<int>(width), 1, bands, nullptr, nullptr};
            if (deep)
                view.samples16 = reinterpret_cast<const uint16_t*>(row);
            else
                view.samples8 = reinterpret_cast<const uint8_t*>(row);
            averager.add_rows(view);
        }
    }
    // The decoder's memory is given back before the luma is turned upright.
    region.reset();
    image.reset();
    return std::move(averager).finish();
}

}  // namespace relief::cli

/*
 * Scales a relief's bytes as one grey channel to the preview's size with stb, then has libvips
 * encode the result as a PNG in memory. libvips is started only once the scaling has worked, and a
 * failure at any step returns nothing with a reason in error.
 */
#include "cli/import/preview.h"

#include <stb/stb_image_resize.h>

#include "cli/import/vips_library.h"

namespace relief::cli {

std::optional<std::vector<uint8_t>> preview_png(const Relief& relief, std::string& error) {
    // Doubled across, 2.4 times down: Catmull-Rom keeps the steps crisp without blocks.
    std::vector<uint8_t> picture(static_cast<std::size_t>(kPreviewWidth) * kPreviewHeight);
    if (stbir_resize_uint8_generic(
            relief.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth, picture.data(),
            kPreviewWidth, kPreviewHeight, kPreviewWidth, 1, STBIR_ALPHA_CHANNEL_NONE, 0,
            STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
        error = "cannot scale the preview";
        return std::nullopt;
    }
    if (!start_vips(error))
        return std::nullopt;
    // The image refers to picture's memory without copying it, so picture has to outlive image.
    const VipsImagePointer image(vips_image_new_from_memory(
        picture.data(), picture.size(), kPreviewWidth, kPreviewHeight, 1, VIPS_FORMAT_UCHAR));
    void* png = nullptr;
    std::size_t size = 0;
    if (!image || vips_pngsave_buffer(image.get(), &png, &size, "strip", TRUE, nullptr) != 0) {
        error = "cannot encode the preview (" + vips_reason() + ")";
        return std::nullopt;
    }
    const auto* bytes = static_cast<const uint8_t*>(png);
    // The PNG buffer was allocated through GLib, so it is copied out and then released with
    // g_free.
    std::vector<uint8_t> out(bytes, bytes + size);
    g_free(png);
    return out;
}

}  // namespace relief::cli

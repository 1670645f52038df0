#include "cli/import/preview.h"

#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

namespace relief::cli {

namespace {

extern "C" void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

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
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(append_bytes, &png, kPreviewWidth, kPreviewHeight, 1, picture.data(),
                               kPreviewWidth) == 0) {
        error = "cannot encode the preview";
        return std::nullopt;
    }
    return png;
}

}  // namespace relief::cli

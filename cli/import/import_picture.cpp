#include "cli/import/import_picture.h"

#include "cli/import/decode_image.h"

namespace relief::cli {

std::optional<PictureRelief> import_picture_bytes(std::span<const uint8_t> bytes,
                                                  const ImportOptions& options,
                                                  std::string& error) {
    std::optional<LumaPicture> luma = decode_luma(bytes, options.fit, error);
    if (!luma)
        return std::nullopt;
    // Under half a level apart the levels are not stretched either (stretch_levels).
    const bool one_shade = luma->high - luma->low < 0.5f;
    return PictureRelief{import_picture(std::move(*luma), options), one_shade};
}

}  // namespace relief::cli

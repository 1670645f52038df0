#include "cli/import_command.h"

#include <cstdio>

#include "cli/import/decode_image.h"
#include "cli/import/input_file.h"
#include "cli/import/preview.h"
#include "support/replace_file.h"

namespace relief::cli {

std::optional<Relief> import_file(const std::filesystem::path& picture,
                                  const ImportOptions& options, std::string& error) {
    const std::optional<std::vector<uint8_t>> bytes = read_input_file(picture, error);
    if (!bytes)
        return std::nullopt;
    std::string why;
    const std::optional<DecodedPicture> decoded = decode_image(*bytes, why);
    if (!decoded) {
        error = picture.string() + ": " + why;
        return std::nullopt;
    }
    const PictureView& view = decoded->view();
    return import_luma(picture_luma(view), view.width, view.height, options);
}

int relief_import(const ImportRequest& request) {
    std::string error;
    const std::optional<Relief> relief = import_file(request.picture, request.options, error);
    if (!relief || !replace_file(request.output, *relief, error) ||
        (!request.preview.empty() && !write_preview(request.preview, *relief, error))) {
        std::fprintf(stderr, "relief import: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace relief::cli

// The one symbol relief looks up in the import module.

#include "cli/import/picture_decoding.h"
#include "cli/import/preview.h"

namespace {

constexpr relief::cli::PictureDecoding kPictureDecoding{relief::cli::import_picture_bytes,
                                                        relief::cli::preview_png};

}  // namespace

extern "C" [[gnu::visibility("default")]] const relief::cli::PictureDecoding*
relief_picture_decoding() {
    return &kPictureDecoding;
}

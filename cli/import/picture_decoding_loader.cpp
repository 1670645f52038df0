#include "cli/import/picture_decoding.h"
#include "support/relief_module.h"

namespace relief::cli {

const PictureDecoding* load_picture_decoding(std::string& error) {
    static const PictureDecoding* loaded = nullptr;
    if (loaded == nullptr) {
        const auto entry = reinterpret_cast<const PictureDecoding* (*)()>(relief_module_entry(
            "relief-import.so", kPictureDecodingEntry, "the picture import", error));
        if (entry != nullptr)
            loaded = entry();
    }
    return loaded;
}

}  // namespace relief::cli

/*
 * Hands the module's file name, entry name and table type to relief_module_table, which does the
 * loading and reports through error.
 */
#include "cli/import/picture_decoding.h"
#include "support/relief_module.h"

namespace relief::cli {

const PictureDecoding* load_picture_decoding(std::string& error) {
    return relief_module_table<PictureDecoding>("relief-import.so", kPictureDecodingEntry,
                                                "the picture import", error);
}

}  // namespace relief::cli

// A picture file's bytes all the way to a relief, as relief import takes them (in this process:
// the child that holds a real import to its budget is not what is fuzzed here): the header's
// checks, libvips's loader, the luma gathered row by row, the fit, the levels. Whatever the
// bytes, the import either gives a relief or refuses in one printable line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cli/import/import_picture.h"
#include "cli/import/picture_header.h"
#include "tests/fuzz/fuzz_check.h"

using namespace relief;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::string error;
    const std::optional<cli::PictureRelief> relief =
        cli::import_picture_bytes(bytes, cli::ImportOptions{}, error);
    if (relief) {
        FUZZ_CHECK(error.empty());
        FUZZ_CHECK(cli::picture_format(bytes).has_value());
        return 0;
    }
    FUZZ_CHECK(!error.empty() && error.size() < 400);
    for (const char c : error)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    if (!cli::picture_format(bytes))
        FUZZ_CHECK(size == 0 || error.rfind("not a picture in a format relief reads", 0) == 0);
    return 0;
}

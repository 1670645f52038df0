// Writes the text screen's glyph table as a C++ source: relief-make-font-table FONT.psf[.gz]
// OUT.cpp
//
// The table is written whole or not at all (replace_file), so a failed run never leaves a half
// source for the next build to compile.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/replace_file.h"
#include "tools/psf_font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf[.gz] OUT.cpp\n", argv[0]);
        return 2;
    }
    const std::filesystem::path font_path = argv[1];
    const std::filesystem::path out_path = argv[2];

    std::vector<uint8_t> bytes;
    std::string error;
    relief::PsfFont font;
    if (!relief::read_font_file(font_path, bytes, error) ||
        !relief::parse_psf(bytes, font, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], font_path.c_str(), error.c_str());
        return 1;
    }
    const std::string source =
        relief::glyph_table_source(relief::build_glyph_table(font), font_path.filename().string());

    if (!relief::replace_file(
            out_path, {reinterpret_cast<const uint8_t*>(source.data()), source.size()}, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}

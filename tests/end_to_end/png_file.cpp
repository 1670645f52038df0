/*
 * Turns PNG files back into memory so that tests can check them. read_png keeps the stored form,
 * palette and packed rows, through libpng's row reader, while read_rgb_png has libpng's simplified
 * interface convert to three bytes per pixel. has_shown_palette compares the palette bytes that
 * read_png gathered, so that call comes first.
 */
#include "tests/end_to_end/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace relief::testing {

bool read_png(const std::filesystem::path& path, IndexedImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back here with setjmp returning non-zero, so one branch cleans up after
    // a failed set-up and a broken file alike. When png is null so is info, and the short circuit
    // then skips png_jmpbuf.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    image.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    int count = 0;
    image.palette_rgb.clear();
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            image.palette_rgb.insert(image.palette_rgb.end(),
                                     {colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    // Rows are packed as stored: 8-bit indexed pixels 320 wide take 320 bytes a row.
    image.pixels.assign(row_bytes * image.height, 0);
    for (uint32_t row = 0; row < image.height; ++row) {
        png_read_row(png, image.pixels.data() + row * row_bytes, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

::testing::AssertionResult has_shown_palette(const IndexedImage& image, const Palette& palette) {
    if (image.palette_rgb.size() != palette.size()) {
        return ::testing::AssertionFailure()
               << "the image has " << image.palette_rgb.size() / 3 << " palette entries";
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The top two bits fill the low ones, so 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 =
        // 130.
        const int shown = (palette[i] << 2) | (palette[i] >> 4);
        if (image.palette_rgb[i] != shown) {
            return ::testing::AssertionFailure()
                   << "entry " << i / 3 << " channel " << i % 3 << " is "
                   << int{image.palette_rgb[i]} << ", not " << shown;
        }
    }
    return ::testing::AssertionSuccess();
}

bool read_rgb_png(const std::filesystem::path& path, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        return false;
    // Set between the two calls, this makes the second convert the file's own format.
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    const bool read = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return read;
}

}  // namespace relief::testing

/*
 * Writes palette-indexed pictures as PNG files and picks their numbered names. The screen overload
 * expands the palette and passes a 320 x 200 picture to the general one, which creates a temporary
 * file, has encode() fill it through libpng, and puts it in place only when encoding, flushing and
 * closing have succeeded. Failures come back as false with a reason in error.
 */
#include "hosts/capture/png_capture.h"

#include <png.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/surface.h"
#include "support/replace_file.h"
#include "support/vga_colour.h"

namespace relief {

std::string numbered_png_name(const std::string& prefix, unsigned number) {
    char name[64];
    // %05u pads to at least five digits: "frame" and 7 give "frame-00007.png", while 100000 keeps
    // its six digits. The buffer cuts a name off after 63 characters.
    std::snprintf(name, sizeof name, "%s-%05u.png", prefix.c_str(), number);
    return name;
}

namespace {

// libpng's own errors are kept here instead of printed: the caller reports one line itself.
extern "C" void keep_png_error(png_structp png, png_const_charp message) {
    // The error pointer is the string that encode() gave to png_create_write_struct.
    auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
    *kept = message;
    // libpng requires an error handler not to return; this jumps to the setjmp in encode().
    png_longjmp(png, 1);
}
extern "C" void ignore_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor lives across it.
bool encode(std::FILE* file, const IndexedPicture& picture, std::string* png_error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, png_error, keep_png_error,
                                              ignore_png_warning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns 0 when first called and nonzero after an error, when both structures are
    // freed. It stands after their creation, and neither pointer is changed between here and a
    // possible jump, so both still hold their values.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    // A PNG palette holds at most 256 entries; further colours are ignored.
    const int count = static_cast<int>(std::min<std::size_t>(picture.colours.size(), 256));
    for (int i = 0; i < count; ++i)
        colours[i] = {picture.colours[i].r, picture.colours[i].g, picture.colours[i].b};
    png_set_PLTE(png, info, colours, count);
    // Captures are written every frame: fast compression keeps the run's pace.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int row = 0; row < picture.height; ++row) {
        // Rows are packed without padding, one byte a pixel, so row r starts at r * width.
        png_write_row(png, picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.width);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const std::filesystem::path& path, const uint8_t* screen,
                       const Palette& palette, std::string& error, Placing placing) {
    const auto colours = expand_palette(palette);
    return write_indexed_png(path, {screen, kSurfaceWidth, kSurfaceHeight, colours}, error,
                             placing);
}

bool write_indexed_png(const std::filesystem::path& path, const IndexedPicture& picture,
                       std::string& error, Placing placing) {
    // Written under a temporary name and renamed when complete, so that no half image ever
    // stands under the final name (a full disk, a signal mid-write).
    std::filesystem::path temporary;
    const int fd = create_temporary_beside(path, temporary);
    if (fd < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    // Without a stream the descriptor is still ours to close; once fdopen succeeds, fclose closes
    // it.
    if (file == nullptr) {
        error = path.string() + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    std::string png_error;
    // Cleared so that an earlier call's error is not reported as the cause of this one.
    errno = 0;
    bool written = encode(file, picture, &png_error);
    // fflush comes first in the condition so that it runs even after a failed encode; it brings
    // out write errors still hidden in the buffer.
    written = std::fflush(file) == 0 && written && std::ferror(file) == 0;
    // Saved now because fclose and unlink may change errno.
    const int write_errno = errno;
    // fclose also comes first, so the file is closed whatever happened before.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        // The system's reason is preferred, then libpng's message.
        error = path.string() + ": cannot write the image: " +
                (write_errno != 0    ? std::strerror(write_errno)
                 : png_error.empty() ? "unknown error"
                                     : png_error.c_str());
        return false;
    }
    return place_temporary(temporary, path, placing, error);
}

std::filesystem::path unused_numbered_path(const std::filesystem::path& directory,
                                           const std::string& prefix, unsigned start) {
    // Counts up from start: with 00000 and 00001 taken, a start of 0 gives 00002. The name is only
    // tested, and no file is created.
    for (unsigned n = start;; ++n) {
        std::filesystem::path candidate = directory / numbered_png_name(prefix, n);
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec)
            return candidate;
    }
}

}  // namespace relief

// Writes a picture of each format relief import reads, at each size bench/import_cost.sh times,
// with libvips's own savers: a smooth colour pattern, so that files stay small and every pixel
// is still decoded. Usage: relief-write-import-pictures FOLDER
// Files: <format>-<width>x<height>.<extension>; a saver this libvips lacks is left out.

#include <vips/vips.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Size {
    int width, height;
};

// Three bands of slow sine waves across and down, 0..255.
VipsImage* pattern(Size size) {
    VipsImage* xy = nullptr;
    if (vips_xyz(&xy, size.width, size.height, nullptr) != 0)
        return nullptr;
    VipsImage* bands[3] = {};
    VipsImage* x = nullptr;
    VipsImage* y = nullptr;
    vips_extract_band(xy, &x, 0, nullptr);
    vips_extract_band(xy, &y, 1, nullptr);
    const double scale[3] = {0.9, 1.7, 2.3};
    for (int b = 0; b < 3; ++b) {
        VipsImage* sum = nullptr;
        VipsImage* sx = nullptr;
        VipsImage* sy = nullptr;
        vips_linear1(x, &sx, scale[b] * 360.0 / size.width, 0.0, nullptr);
        vips_linear1(y, &sy, (b + 1) * 360.0 / size.height, 0.0, nullptr);
        vips_add(sx, sy, &sum, nullptr);
        VipsImage* wave = nullptr;
        vips_sin(sum, &wave, nullptr);
        vips_linear1(wave, &bands[b], 127.0, 128.0, nullptr);
        g_object_unref(sum);
        g_object_unref(sx);
        g_object_unref(sy);
        g_object_unref(wave);
    }
    VipsImage* joined = nullptr;
    vips_bandjoin(bands, &joined, 3, nullptr);
    VipsImage* out = nullptr;
    vips_cast_uchar(joined, &out, nullptr);
    vips_image_set_int(out, "interpretation", VIPS_INTERPRETATION_sRGB);
    for (VipsImage* image : {xy, x, y, bands[0], bands[1], bands[2], joined})
        g_object_unref(image);
    return out;
}

bool save(VipsImage* image, const std::string& path) {
    if (vips_image_write_to_file(image, path.c_str(), nullptr) == 0)
        return true;
    std::fprintf(stderr, "%s: %s", path.c_str(), vips_error_buffer());
    vips_error_clear();
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || vips_init(argv[0]) != 0) {
        std::fprintf(stderr, "usage: relief-write-import-pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const Size sizes[] = {{1000, 1000}, {4096, 4096}, {8000, 8000}};
    const char* extensions[] = {"png", "jpg", "webp", "tif", "avif", "gif", "svg"};
    // TIFF deflated, as scanners and editors write it: uncompressed, the file alone is the size
    // of its pixels.
    for (const Size size : sizes) {
        VipsImage* image = pattern(size);
        if (image == nullptr)
            return 1;
        const std::string stem = std::to_string(size.width) + "x" + std::to_string(size.height);
        for (const char* extension : extensions) {
            const std::string path =
                (folder / (std::string(extension) + "-" + stem + "." + extension)).string();
            if (std::string(extension) == "svg") {
                // No libvips saver: a drawing of the same size, its gradient drawn by librsvg.
                FILE* file = std::fopen(path.c_str(), "w");
                if (file == nullptr)
                    return 1;
                std::fprintf(file,
                             "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>"
                             "<defs><linearGradient id='g'><stop offset='0' stop-color='#123'/>"
                             "<stop offset='1' stop-color='#fc8'/></linearGradient></defs>"
                             "<rect width='100%%' height='100%%' fill='url(#g)'/>"
                             "<circle cx='50%%' cy='50%%' r='30%%' fill='#888'/></svg>\n",
                             size.width, size.height);
                std::fclose(file);
                continue;
            }
            save(image, path + (std::string(extension) == "tif" ? "[compression=deflate]" : ""));
        }
        g_object_unref(image);
    }
    VipsImage* large = pattern({12000, 9000});
    save(large, (folder / "jpg-12000x9000.jpg").string());
    g_object_unref(large);
    // A phone's photo, as phones save it.
    VipsImage* phone = pattern({4032, 3024});
    save(phone, (folder / "jpg-4032x3024.jpg").string());
    save(phone, (folder / "avif-4032x3024.avif").string());
    g_object_unref(phone);
    return 0;
}

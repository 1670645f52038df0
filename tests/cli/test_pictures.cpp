/*
 * Makes the pictures the command's tests feed in, and turns them into encoded files held in
 * memory. A picture is a block of interleaved samples, 8 or 16 bits deep, which pattern_picture
 * can fill with a repeatable design. encode_picture sends it either to stb_image_write or to a
 * writer here that builds the bytes itself or drives libpng. The libvips functions are a separate
 * path, for files with an orientation tag or CMYK colours and for turning an encoded file into an
 * upright PNG. Failures are thrown as std::runtime_error, so a caller never gets an empty file
 * from a failed encoder.
 */
#include "tests/cli/test_pictures.h"

#include <png.h>
#include <stb/stb_image_write.h>
#include <vips/vips.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace relief::testing {

// The view borrows the samples, so it is valid only while this picture lives and its vectors are
// not changed. If samples16 holds anything it is used, whatever samples8 holds.
cli::PictureView TestPicture::view() const {
    cli::PictureView v;
    v.width = width;
    v.height = height;
    v.channels = channels;
    if (samples16.empty())
        v.samples8 = samples8.data();
    else
        v.samples16 = samples16.data();
    return v;
}

// Red rises from left to right, green from top to bottom, and blue alternates between 230 and 20
// in squares of 4 pixels, so a flip, a turn or swapped channels show. The ramps divide by width -
// 1 and height - 1, so both sides must be at least 2.
TestPicture pattern_picture(int width, int height, int channels) {
    TestPicture p{width, height, channels, {}, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t r = static_cast<uint8_t>(x * 255 / (width - 1));
            const uint8_t g = static_cast<uint8_t>(y * 255 / (height - 1));
            const uint8_t b = (x / 4 + y / 4) % 2 != 0 ? 230 : 20;
            // Alpha falls along the diagonal but stays above zero: in a 64 by 48 picture it goes
            // from 255 at the top left to 255 - 110 * 200 / 112 = 59 at the bottom right.
            const uint8_t a = static_cast<uint8_t>(255 - (x + y) * 200 / (width + height));
            switch (channels) {
                case 1:
                    p.samples8.push_back(static_cast<uint8_t>((r + g) / 2));
                    break;
                case 2:
                    p.samples8.insert(p.samples8.end(), {static_cast<uint8_t>((r + g) / 2), a});
                    break;
                case 3:
                    p.samples8.insert(p.samples8.end(), {r, g, b});
                    break;
                default:
                    p.samples8.insert(p.samples8.end(), {r, g, b, a});
                    break;
            }
        }
    }
    return p;
}

namespace {

// The callback stb_image_write hands its output to. It may be called several times for one
// picture, so it adds to the vector behind context and never replaces what is there.
extern "C" void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// The high byte goes first, as PSD requires, and anything above the low 16 bits is dropped.
// put32be builds on this: 320 becomes the bytes 0, 0, 1, 64.
void put16be(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void put32be(std::vector<uint8_t>& out, uint32_t v) {
    put16be(out, v >> 16);
    put16be(out, v & 0xFFFF);
}

std::vector<uint8_t> encode_png16(const TestPicture& p) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng failed");
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    // Indexed by the channel count itself, so entry 0 is a filler and p.channels must be 1 to 4.
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                         PNG_COLOR_TYPE_RGBA};
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 16, types[p.channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<std::size_t>(p.width * p.channels * 2));
    for (int y = 0; y < p.height; ++y) {
        for (int i = 0; i < p.width * p.channels; ++i) {
            const uint16_t v = p.samples16[static_cast<std::size_t>(y * p.width * p.channels + i)];
            // PNG stores 16-bit samples with the high byte first. Shifting instead of copying
            // memory gives that order on any machine: 0x1234 becomes 0x12, 0x34.
            row[static_cast<std::size_t>(2 * i)] = static_cast<uint8_t>(v >> 8);
            row[static_cast<std::size_t>(2 * i + 1)] = static_cast<uint8_t>(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Uncompressed PSD: header, three empty sections, raw planar channels.
std::vector<uint8_t> encode_psd(const TestPicture& p) {
    std::vector<uint8_t> out = {'8', 'B', 'P', 'S'};
    put16be(out, 1);
    for (int i = 0; i < 6; ++i)  // reserved
        out.push_back(0);
    put16be(out, static_cast<uint32_t>(p.channels));
    // In a PSD header the height comes before the width.
    put32be(out, static_cast<uint32_t>(p.height));
    put32be(out, static_cast<uint32_t>(p.width));
    put16be(out, 8);
    put16be(out, p.channels >= 3 ? 3 : 1);  // RGB or greyscale
    put32be(out, 0);
    put32be(out, 0);
    put32be(out, 0);
    put16be(out, 0);  // raw
    const std::size_t pixels = static_cast<std::size_t>(p.width * p.height);
    // The samples are interleaved in memory but stored one whole channel after another, so the
    // channel is the outer loop. Channel 1 of pixel 5 in an RGB picture is read from index 5 * 3 +
    // 1 = 16.
    for (int c = 0; c < p.channels; ++c) {
        for (std::size_t i = 0; i < pixels; ++i)
            out.push_back(
                p.samples8[i * static_cast<std::size_t>(p.channels) + static_cast<std::size_t>(c)]);
    }
    return out;
}

// P5 holds one sample per pixel and P6 three, and the samples are copied as they are, so only
// pictures with 1 or 3 channels give a valid file.
std::vector<uint8_t> encode_pnm(const TestPicture& p) {
    const std::string header = std::string(p.channels == 1 ? "P5" : "P6") + "\n" +
                               std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), p.samples8.begin(), p.samples8.end());
    return out;
}

// GIF with a global palette of the picture's colours and LZW codes that stay 9 bits wide: every
// pixel is sent as a literal and the table is cleared before it would need a tenth bit.
std::vector<uint8_t> encode_gif(const TestPicture& p) {
    std::map<uint32_t, int> index;
    std::vector<uint32_t> colours;
    std::vector<int> pixels;
    for (int i = 0; i < p.width * p.height; ++i) {
        const uint8_t* s = &p.samples8[static_cast<std::size_t>(i * p.channels)];
        // Multiplying a grey value by 0x010101 repeats it in all three bytes, so 0x80 becomes
        // 0x808080. A fourth channel is ignored.
        const uint32_t c = p.channels == 1 ? s[0] * 0x010101u : (s[0] << 16 | s[1] << 8 | s[2]);
        // The size of colours is the next free palette index. For a colour already in the map,
        // emplace changes nothing and returns the entry with its first index.
        auto [it, added] = index.emplace(c, static_cast<int>(colours.size()));
        if (added)
            colours.push_back(c);
        pixels.push_back(it->second);
    }
    // A pixel is sent as its palette index, and codes from 256 up have other meanings in the LZW
    // stream, so a picture with more colours is refused.
    if (colours.size() > 256)
        throw std::runtime_error("a GIF holds at most 256 colours");
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16le = [&](int v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16le(p.width);
    put16le(p.height);
    out.insert(out.end(), {0xF7, 0, 0});  // a global table of 256 entries
    // The header has promised 256 entries, so unused ones are filled with black; a shorter table
    // would make a reader take the image data for colours.
    for (int i = 0; i < 256; ++i) {
        const uint32_t c =
            i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : 0;
        out.insert(out.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c)});
    }
    out.push_back(',');
    put16le(0);
    put16le(0);
    put16le(p.width);
    put16le(p.height);
    out.push_back(0);
    out.push_back(8);  // LZW minimum code size
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up. After emit(256) the byte 0 is out and one bit, 1,
    // is left; emit(5) then gives 5 << 1 | 1 = 11 as the next byte and leaves two bits. At most 7
    // bits stay behind, so 32 bits are plenty.
    auto emit = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Code 256 clears the decoder's table, and the stream begins with it. After a clear the
        // decoder adds an entry for each code but the first, so 250 pixels fill 258 to 506, short
        // of 512, where codes would grow to 10 bits.
        if (i % 250 == 0)
            emit(256);
        emit(pixels[i]);
    }
    emit(257);
    // The last bits after the end code 257 go out in a byte of their own, filled up with zeros.
    if (count > 0)
        data.push_back(static_cast<uint8_t>(bits));
    // GIF image data comes in blocks of at most 255 bytes, each after its length: 600 bytes become
    // blocks of 255, 255 and 90. The zero pushed after the loop is the empty block that ends them.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

}  // namespace

// Png16 reads samples16 and the other formats read samples8, so the picture must have the matching
// vector filled.
std::vector<uint8_t> encode_picture(const TestPicture& p, Format format) {
    std::vector<uint8_t> out;
    const void* s = p.samples8.data();
    switch (format) {
        case Format::Png:
            stbi_write_png_to_func(append, &out, p.width, p.height, p.channels, s,
                                   p.width * p.channels);
            break;
        case Format::Png16:
            return encode_png16(p);
        case Format::Jpeg:
            stbi_write_jpg_to_func(append, &out, p.width, p.height, p.channels, s, 95);
            break;
        case Format::Bmp:
            stbi_write_bmp_to_func(append, &out, p.width, p.height, p.channels, s);
            break;
        case Format::Tga:
            stbi_write_tga_to_func(append, &out, p.width, p.height, p.channels, s);
            break;
        case Format::Gif:
            return encode_gif(p);
        case Format::Psd:
            return encode_psd(p);
        case Format::Pnm:
            return encode_pnm(p);
    }
    // Only the stb_image_write cases get here, the others having returned; if nothing reached
    // append, the encoder failed.
    if (out.empty())
        throw std::runtime_error("stb_image_write failed");
    return out;
}

}  // namespace relief::testing

namespace relief::testing {

namespace {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Image = std::unique_ptr<VipsImage, Unref>;

// out is read once the operation has run: it is taken by reference.
Image checked(int failed, VipsImage*& out) {
    // Operations report failure by a nonzero result, while functions that return an image report
    // it by null, so both are checked here. The returned Image owns the reference and releases it.
    if (failed != 0 || out == nullptr)
        throw std::runtime_error(std::string("libvips: ") + vips_error_buffer());
    return Image(out);
}

Image checked(VipsImage* made) {
    return checked(0, made);
}

// The suffix, such as ".png", picks the libvips saver. The buffer belongs to the caller and comes
// from GLib, so it is copied into the vector and released with g_free.
std::vector<uint8_t> saved(VipsImage* image, const std::string& suffix) {
    void* data = nullptr;
    std::size_t size = 0;
    if (vips_image_write_to_buffer(image, suffix.c_str(), &data, &size, nullptr) != 0)
        throw std::runtime_error(std::string("libvips: ") + vips_error_buffer());
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> out(bytes, bytes + size);
    g_free(data);
    return out;
}

void start_vips() {
    // A static local is initialised once, even with several threads, so libvips is started a
    // single time and a failure is remembered for later calls.
    static const bool started = vips_init("relief-tests") == 0;
    if (!started)
        throw std::runtime_error("cannot start libvips");
}

}  // namespace

std::vector<uint8_t> vips_encode(const TestPicture& p, const std::string& suffix, int orientation,
                                 Cmyk cmyk) {
    start_vips();
    const bool deep = !p.samples16.empty();
    const void* samples = deep ? static_cast<const void*>(p.samples16.data()) : p.samples8.data();
    const std::size_t bytes =
        static_cast<std::size_t>(p.width) * p.height * p.channels * (deep ? 2 : 1);
    Image image =
        checked(vips_image_new_from_memory_copy(samples, bytes, p.width, p.height, p.channels,
                                                deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR));
    const bool colour = p.channels >= 3;
    // A bare block of samples does not say what its bands mean, so the colour space is set here
    // for the conversion and the savers to go by.
    image->Type = colour ? (deep ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)
                         : (deep ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W);
    VipsImage* out = nullptr;
    if (cmyk != Cmyk::No) {
        // The samples carry no profile, so sRGB is named as the input. Assigning the result drops
        // the old handle, which is fine because a libvips image keeps its own reference to what it
        // is computed from.
        image = checked(vips_icc_transform(image.get(), &out, "cmyk", "input_profile", "srgb",
                                           "embedded", FALSE, nullptr),
                        out);
        if (cmyk == Cmyk::WithoutProfile)
            vips_image_remove(image.get(), VIPS_META_ICC_NAME);
    }
    // An orientation of 0 writes no tag. Otherwise only the tag is set: the samples stay as they
    // are, and a reader has to turn the picture.
    if (orientation > 0) {
        image = checked(vips_copy(image.get(), &out, nullptr), out);
        vips_image_set_int(image.get(), VIPS_META_ORIENTATION, orientation);
    }
    return saved(image.get(), suffix);
}

std::vector<uint8_t> vips_upright_png(const std::vector<uint8_t>& encoded) {
    start_vips();
    VipsImage* out = nullptr;
    const Image image =
        checked(vips_image_new_from_buffer(encoded.data(), encoded.size(), "", nullptr));
    // vips_autorot turns the pixels as the tag says. The tag and the EXIF block are then removed,
    // so that nobody reading the PNG turns it a second time.
    const Image upright = checked(vips_autorot(image.get(), &out, nullptr), out);
    vips_image_remove(upright.get(), VIPS_META_EXIF_NAME);
    vips_image_remove(upright.get(), VIPS_META_ORIENTATION);
    // libvips computes pixels on demand and reads encoded in place, so the caller's bytes must
    // stay unchanged until this save is done.
    return saved(upright.get(), ".png");
}

}  // namespace relief::testing

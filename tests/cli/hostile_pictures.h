#pragma once
// Picture files built byte by byte to make a decoder work hard or go wrong: headers that promise
// huge pictures, compressed data that inflates far past its pixels, progressive JPEGs of many
// scans, Huffman tables that overflow. The import tests use them small; write_hostile_pictures
// writes them at full size for bench/import_cost.sh.

#include <cstdint>
#include <vector>

namespace relief::testing {

// A PNG of one IHDR, one IDAT of the given bytes and IEND, with valid checksums.
std::vector<uint8_t> png_file(uint32_t width, uint32_t height, int depth, int colour_type,
                              bool interlaced, const std::vector<uint8_t>& idat);

// A zlib stream of the given number of zero bytes, compressed as far as zlib goes.
std::vector<uint8_t> zlib_zeros(uint64_t count);

// The filtered rows of a PNG of zeros (each row's filter byte 0, then its samples), followed by
// extra zero bytes in the same stream: a decoder must inflate them all to find its end.
std::vector<uint8_t> zlib_png_zeros(uint32_t width, uint32_t height, int bytes_per_pixel,
                                    bool interlaced, uint64_t extra);

struct JpegComponent {
    int h = 1, v = 1;  // sampling factors
};

// A progressive JPEG of side x side black pixels: a DC scan, then first and refinement AC scans
// one coefficient at a time (a progression every decoder accepts, some 900 scans a component),
// then the last refinements again, until scans in all. Each AC scan is a few end-of-band runs,
// so the file stays small however large the picture is.
std::vector<uint8_t> progressive_jpeg(int side, const std::vector<JpegComponent>& components,
                                      int scans);

// A JPEG's headers up to its first scan header, with no entropy-coded data after it.
std::vector<uint8_t> jpeg_headers_only(int width, int height, int components, bool progressive);

// A small baseline JPEG whose AC Huffman table declares 780 codes (256 is the most a table can
// hold), followed by a scan.
std::vector<uint8_t> jpeg_overfull_huffman_table();

// A GIF of width x height pixels of one colour, its LZW data whole (long runs of one code).
std::vector<uint8_t> one_colour_gif(int width, int height);

// The header of a GIF of width x height with no image data after its first image descriptor.
std::vector<uint8_t> gif_header_only(int width, int height);

// A little-endian TIFF's first directory for an 8-bit RGB picture of width x height, compressed
// as compression says (1 none, 8 deflate) in strips of rows_per_strip, with no strips.
std::vector<uint8_t> tiff_header_only(uint32_t width, uint32_t height, uint16_t compression,
                                      uint32_t rows_per_strip);

// A lossless WebP's header for width x height (at most 16384 each way) and no pixels.
std::vector<uint8_t> lossless_webp_header(uint32_t width, uint32_t height);

// An AVIF's ftyp and meta boxes, whose item properties give the picture a size of width x height
// (none when both are 0), and no picture.
std::vector<uint8_t> avif_boxes_only(uint32_t width, uint32_t height);

}  // namespace relief::testing

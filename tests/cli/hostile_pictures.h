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

}  // namespace relief::testing

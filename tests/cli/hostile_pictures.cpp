/*
 * Builds PNG, JPEG, GIF, TIFF, WebP and AVIF bytes in memory, for tests that need exact control
 * over what a file declares and what it really holds. Small helpers append integers and framing
 * (chunks, segments, boxes) to a byte vector, and the public functions call them in file order and
 * return the vector. The compressed data comes from zlib for PNG and from hand-written bit packing
 * for JPEG and GIF. Nothing checks that the parts agree, so a header may promise more than its
 * data gives.
 */
#include "tests/cli/hostile_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace relief::testing {

namespace {

// Writes the low 16 bits only; the casts drop anything above them, so a larger value is cut
// without notice.
void put16be(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void put32be(std::vector<uint8_t>& out, uint32_t v) {
    put16be(out, v >> 16);
    put16be(out, v & 0xFFFF);
}
void put16le(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32be(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a PNG checksum covers the chunk's type and data
    // but not its length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Deflates count zero bytes into stream, a mebibyte at a time.
void deflate_zeros(z_stream& stream, uint64_t count, std::vector<uint8_t>& out, int flush_last) {
    static const std::vector<uint8_t> zeros(1 << 20, 0);
    std::array<uint8_t, 1 << 16> buffer{};
    // Runs once even for a count of 0, so that the last flush is still given and an empty stream
    // is properly ended.
    do {
        const auto chunk = static_cast<uInt>(std::min<uint64_t>(count, zeros.size()));
        count -= chunk;
        // zlib's next_in is not const by default, but deflate only reads through it, so the shared
        // block of zeros stays as it is.
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = chunk;
        // Only the last block may carry the caller's flush: Z_FINISH any earlier would end the
        // stream before all the zeros are in it.
        const int flush = count == 0 ? flush_last : Z_NO_FLUSH;
        do {
            stream.next_out = buffer.data();
            // An output buffer filled to the brim may mean that more is waiting, so deflate is
            // called again until it leaves room. By then it has taken all of this block's input.
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.insert(out.end(), buffer.data(), stream.next_out);
        } while (stream.avail_out == 0);
    } while (count > 0);
}

std::vector<uint8_t> zlib_stream_of_zeros(uint64_t count) {
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        throw std::runtime_error("zlib");
    std::vector<uint8_t> out;
    deflate_zeros(stream, count, out, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

uint64_t png_row_bytes(uint64_t pixels, int bytes_per_pixel) {
    // The 1 is the filter byte in front of each row: 3 pixels of 4 bytes make 13. A row of no
    // pixels would still count 1, so callers must leave out empty interlace passes themselves.
    return 1 + pixels * static_cast<uint64_t>(bytes_per_pixel);
}

// JPEG segments.
void segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& data) {
    out.insert(out.end(), {0xFF, marker});
    // A JPEG segment's length counts its own two bytes but not the marker: the 65-byte
    // quantisation table is written with length 67. Data may therefore be at most 65533 bytes
    // long.
    put16be(out, static_cast<uint32_t>(data.size() + 2));
    out.insert(out.end(), data.begin(), data.end());
}

void quantisation_table(std::vector<uint8_t>& out) {
    // One byte for precision and table number, both 0, then 64 steps of 1. It is table 0 because
    // frame_header points each component at that number.
    std::vector<uint8_t> table(65, 1);
    table[0] = 0;
    segment(out, 0xDB, table);
}

void frame_header(std::vector<uint8_t>& out, uint8_t marker, int width, int height,
                  const std::vector<JpegComponent>& components) {
    // The 8 is the bits per sample. After it JPEG wants the height before the width.
    std::vector<uint8_t> data = {8};
    put16be(data, static_cast<uint32_t>(height));
    put16be(data, static_cast<uint32_t>(width));
    data.push_back(static_cast<uint8_t>(components.size()));
    // Components are numbered from 1, and scan headers must use the same numbers. The sampling
    // factors share a byte, so h 2 and v 1 give 0x21; the last 0 picks the quantisation table.
    for (std::size_t i = 0; i < components.size(); ++i)
        data.insert(data.end(), {static_cast<uint8_t>(i + 1),
                                 static_cast<uint8_t>(components[i].h << 4 | components[i].v), 0});
    segment(out, marker, data);
}

// A Huffman table of the given class and symbols, each of the given code length.
void huffman_table(std::vector<uint8_t>& out, int table_class, int length,
                   const std::vector<uint8_t>& symbols) {
    std::vector<uint8_t> data = {static_cast<uint8_t>(table_class << 4)};
    std::vector<uint8_t> counts(16, 0);
    // JPEG stores how many codes there are of each length from 1 to 16, then the symbols. Codes
    // are handed out in counting order, so 15 symbols of length 4 get the codes 0 to 14 in the
    // order given. The length must lie in 1 to 16, and the symbols must number at most 255 to fit
    // the count's byte.
    counts[static_cast<std::size_t>(length - 1)] = static_cast<uint8_t>(symbols.size());
    data.insert(data.end(), counts.begin(), counts.end());
    data.insert(data.end(), symbols.begin(), symbols.end());
    segment(out, 0xC4, data);
}

void scan_header(std::vector<uint8_t>& out, const std::vector<int>& component_ids, int ss, int se,
                 int ah, int al) {
    // The 0 after each component number picks Huffman table 0 for both DC and AC, the number
    // huffman_table writes. Then come the first and last coefficient and the two precisions in one
    // byte: ah 1 and al 0 give 0x10.
    std::vector<uint8_t> data = {static_cast<uint8_t>(component_ids.size())};
    for (const int id : component_ids)
        data.insert(data.end(), {static_cast<uint8_t>(id), 0});
    data.insert(data.end(), {static_cast<uint8_t>(ss), static_cast<uint8_t>(se),
                             static_cast<uint8_t>(ah << 4 | al)});
    segment(out, 0xDA, data);
}

// Entropy-coded bits, with the stuffed zero after each 0xFF.
class BitWriter {
  public:
    // Keeps a reference to the caller's vector, so the vector must outlive the writer. Up to seven
    // bits can wait in byte_, and only pad brings them out: call it before appending anything
    // else.
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t value, int bits) {
        // Highest bit first, as JPEG reads them. With bits 0 the loop writes nothing, which a run
        // of a single block relies on.
        for (int i = bits - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((value >> i) & 1));
            if (++count_ == 8)
                flush_byte();
        }
    }
    void pad() {
        // Fills the last byte with 1 bits, JPEG's padding before a marker. Does nothing when the
        // bits already end on a byte.
        while (count_ != 0)
            put(1, 1);
    }

  private:
    void flush_byte() {
        out_.push_back(byte_);
        if (byte_ == 0xFF)
            out_.push_back(0);
        byte_ = 0;
        count_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    int count_ = 0;
};

}  // namespace

std::vector<uint8_t> png_file(uint32_t width, uint32_t height, int depth, int colour_type,
                              bool interlaced, const std::vector<uint8_t>& idat) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32be(ihdr, width);
    put32be(ihdr, height);
    // The two zeros are the compression and filter methods, the only ones PNG defines. The idat
    // bytes go in as given, whether or not they suit this width, height and depth.
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colour_type), 0, 0,
                             static_cast<uint8_t>(interlaced ? 1 : 0)});
    png_chunk(out, "IHDR", ihdr);
    png_chunk(out, "IDAT", idat);
    png_chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> zlib_zeros(uint64_t count) {
    return zlib_stream_of_zeros(count);
}

std::vector<uint8_t> zlib_png_zeros(uint32_t width, uint32_t height, int bytes_per_pixel,
                                    bool interlaced, uint64_t extra) {
    uint64_t raw = 0;
    if (!interlaced) {
        raw = height * png_row_bytes(width, bytes_per_pixel);
    } else {
        // PNG's seven interlace passes, each as first column, first row, column step and row step.
        const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) {
            // Rounds up to count the pass's columns: at width 5 the second pass (start 4, step 8)
            // has (5 - 4 + 7) / 8 = 1. The comparison comes first because the unsigned subtraction
            // would wrap for a picture that ends before the pass starts.
            const uint64_t columns = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
            const uint64_t rows = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
            // A pass without columns has no rows in the file, so not even their filter bytes are
            // counted.
            raw += columns > 0 ? rows * png_row_bytes(columns, bytes_per_pixel) : 0;
        }
    }
    return zlib_stream_of_zeros(raw + extra);
}

std::vector<uint8_t> progressive_jpeg(int side, const std::vector<JpegComponent>& components,
                                      int scans) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    quantisation_table(out);
    frame_header(out, 0xC2, side, side, components);
    // DC: the one symbol "no difference", one bit a block. AC: the end-of-band runs EOB0 to
    // EOB14, four bits each.
    huffman_table(out, 0, 1, {0x00});
    std::vector<uint8_t> runs;
    for (int r = 0; r < 15; ++r)
        runs.push_back(static_cast<uint8_t>(r << 4));
    huffman_table(out, 1, 4, runs);

    int h_max = 1, v_max = 1;
    for (const JpegComponent& c : components) {
        h_max = std::max(h_max, c.h);
        v_max = std::max(v_max, c.v);
    }
    // A component's own blocks (what a scan of it alone codes), and the blocks of the MCUs
    // that the interleaved DC scan codes.
    auto own_blocks = [&](const JpegComponent& c) {
        // Rounds up twice, first to the component's samples and then to blocks of 8. With side 100
        // and h_max 2, a component of h 2 has 13 columns of blocks of its own, while the
        // interleaved scan codes 7 MCUs of 2, which is 14. Hence the two separate counts.
        const int64_t columns = ((side * c.h + h_max - 1) / h_max + 7) / 8;
        const int64_t rows = ((side * c.v + v_max - 1) / v_max + 7) / 8;
        return columns * rows;
    };
    const int64_t mcus = static_cast<int64_t>((side + 8 * h_max - 1) / (8 * h_max)) *
                         ((side + 8 * v_max - 1) / (8 * v_max));
    int64_t dc_blocks = 0;
    for (const JpegComponent& c : components)
        dc_blocks += mcus * c.h * c.v;

    std::vector<int> ids;
    for (std::size_t i = 0; i < components.size(); ++i)
        ids.push_back(static_cast<int>(i) + 1);
    // Coefficient 0 alone at full precision, with all components interleaved. It is the first of
    // the scans asked for, so the loop further down starts at 1; it is written even when scans is
    // 0.
    scan_header(out, ids, 0, 0, 0, 0);
    {
        BitWriter bits(out);
        for (int64_t b = 0; b < dc_blocks; ++b)
            bits.put(0, 1);
        bits.pad();
    }
    // First scans of each coefficient at the lowest precision (Al 13), then refinements down to
    // Al 0; past those (some 900 a component), the last refinements again, which decoders warn
    // about and stb_image took.
    struct Scan {
        int component, k, ah, al;
    };
    std::vector<Scan> progression;
    // Precision is the outer loop because a refinement from al + 1 to al needs that coefficient's
    // scan at al + 1 to have come before it. That makes 14 x 63 = 882 scans a component.
    for (int al = 13; al >= 0; --al)
        for (std::size_t c = 0; c < components.size(); ++c)
            for (int k = 1; k < 64; ++k)
                progression.push_back({static_cast<int>(c), k, al == 13 ? 0 : al + 1, al});
    for (int n = 1; n < scans; ++n) {
        // Past the end, the index cycles through the last 63 entries, which are the last
        // component's refinements to al 0. With one component, n 883 gives i 882 and so entry 819,
        // coefficient 1 again. The component list must not be empty.
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const Scan& scan =
            i < progression.size()
                ? progression[i]
                : progression[progression.size() - 63 + (i - progression.size()) % 63];
        scan_header(out, {scan.component + 1}, scan.k, scan.k, scan.ah, scan.al);
        BitWriter bits(out);
        for (int64_t left = own_blocks(components[static_cast<std::size_t>(scan.component)]);
             left > 0;) {
            // 32767 is the longest run that EOB14 can express: 16384 plus 14 extra bits. A picture
            // of 100000 blocks takes three such runs and one of 1699.
            const int64_t run = std::min<int64_t>(left, 32767);
            int category = 0;
            // Finds the highest set bit of the run. A run of 1000 gives category 9, then 1000 -
            // 512 = 488 in 9 bits.
            while ((run >> (category + 1)) != 0)
                ++category;
            // The category serves as its own code, since the AC table lists EOB0 to EOB14 in order
            // with 4-bit codes. First and refinement scans can share this loop because no
            // coefficient ever becomes nonzero, so there are no correction bits to add.
            bits.put(static_cast<uint32_t>(category), 4);
            bits.put(static_cast<uint32_t>(run - (int64_t{1} << category)), category);
            left -= run;
        }
        bits.pad();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<uint8_t> jpeg_headers_only(int width, int height, int components, bool progressive) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    quantisation_table(out);
    frame_header(out, progressive ? 0xC2 : 0xC0, width, height,
                 std::vector<JpegComponent>(static_cast<std::size_t>(components)));
    huffman_table(out, 0, 1, {0x00});
    huffman_table(out, 1, 1, {0x00});
    std::vector<int> ids;
    for (int i = 1; i <= components; ++i)
        ids.push_back(i);
    // A progressive scan that starts at coefficient 0 may hold nothing but DC, so it ends at 0; a
    // baseline scan spans all 64 coefficients.
    scan_header(out, ids, 0, progressive ? 0 : 63, 0, 0);
    return out;
}

std::vector<uint8_t> jpeg_overfull_huffman_table() {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    quantisation_table(out);
    frame_header(out, 0xC0, 16, 16, {JpegComponent{}});
    huffman_table(out, 0, 1, {0x00});
    // Counts of 255, 255, 255 and 15 codes of 13 to 16 bits: 780 symbols follow.
    std::vector<uint8_t> table = {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 255, 255, 255};
    for (int i = 0; i < 780; ++i)
        table.push_back(static_cast<uint8_t>(i));
    // The segment's length is true to its contents, 17 + 780 + 2 = 799, so the count of symbols is
    // what a decoder must judge it by.
    segment(out, 0xC4, table);
    scan_header(out, {1}, 0, 63, 0, 0);
    // Filler for the scan. It holds no 0xFF, so it needs no stuffed zeros and cannot be taken for
    // a marker.
    out.insert(out.end(), 700, 0x55);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

namespace {

std::vector<uint8_t> gif_start(int width, int height) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16le(out, static_cast<uint32_t>(width));
    put16le(out, static_cast<uint32_t>(height));
    // 0x80 says that a global colour table follows, of the smallest size, two entries: black and
    // white. The two zeros before them are the background index and the aspect ratio.
    out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two colours
    out.push_back(',');
    put16le(out, 0);
    put16le(out, 0);
    put16le(out, static_cast<uint32_t>(width));
    put16le(out, static_cast<uint32_t>(height));
    // No local colour table and no interlacing.
    out.push_back(0);
    // 2 is the least GIF allows, even for two colours. It fixes the clear code at 4, the end code
    // at 5 and the first free code at 6, which one_colour_gif counts on.
    out.push_back(2);  // LZW minimum code size
    return out;
}

}  // namespace

std::vector<uint8_t> one_colour_gif(int width, int height) {
    // LZW of one colour: each new code stands for one pixel more than the one before it, so the
    // table's 4090 codes cover about 8 million pixels between two clear codes.
    constexpr int kClear = 4, kEnd = 5, kFirstFree = 6;
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    int size = 3;
    auto emit = [&](int code) {
        // GIF packs codes from the lowest bit up. At most 7 bits are left over from the code
        // before, so 32 bits are ample for one more of 12.
        bits |= static_cast<uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    // The code of a run of r pixels: 0 for one pixel, then the codes in the order they came.
    auto run_code = [](int64_t r) { return r == 1 ? 0 : static_cast<int>(kFirstFree + r - 2); };
    emit(kClear);
    int next = kFirstFree;
    // The longest run that has a code so far; it grows by one with each full run. Ten pixels go
    // out as runs of 1, 2, 3 and 4; twelve end with a short run of 2, which reuses code 6.
    int64_t longest = 1;
    for (int64_t left = static_cast<int64_t>(width) * height; left > 0;) {
        const int64_t run = std::min(longest, left);
        emit(run_code(run));
        left -= run;
        if (next < 4096) {
            if (run == longest)
                ++longest;
            if (++next == (1 << size) && size < 12)
                ++size;
        } else {
            // The clear code empties the decoder's table, so the run lengths and the numbering
            // must start again with it.
            emit(kClear);
            size = 3;
            next = kFirstFree;
            longest = 1;
        }
    }
    emit(kEnd);
    if (count > 0)
        data.push_back(static_cast<uint8_t>(bits));
    std::vector<uint8_t> out = gif_start(width, height);
    // GIF data comes in blocks of at most 255 bytes, each behind its length: 600 bytes become 255,
    // 255 and 90. A block of length 0 ends them.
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

std::vector<uint8_t> gif_header_only(int width, int height) {
    return gif_start(width, height);
}

namespace {

void put_le(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    // Lowest byte first: 300 in two bytes is 2C 01. Bytes beyond the count asked for are dropped.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// An ISO box of the given type around its contents.
std::vector<uint8_t> box(const char* type, const std::vector<uint8_t>& contents) {
    std::vector<uint8_t> out;
    out.reserve(8 + contents.size());
    // The size counts its own four bytes and the type's four, so ispe with 12 bytes of contents
    // says 20. As the size comes first, nested boxes are built from the inside out.
    put_be32(out, static_cast<uint32_t>(8 + contents.size()));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(type[i]));
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

}  // namespace

std::vector<uint8_t> tiff_header_only(uint32_t width, uint32_t height, uint16_t compression,
                                      uint32_t rows_per_strip) {
    // The byte order mark, TIFF's 42, and the offset of the first directory, 8, which is right
    // behind this header.
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    // Tags must stand in rising order. Type 3 is a 16-bit and type 4 a 32-bit value, but both can
    // be written as four little-endian bytes, since a short value sits in the first two. The whole
    // file is 8 + 2 + 7 x 12 + 4 = 98 bytes.
    const Entry entries[] = {{256, 4, width},         {257, 4, height}, {258, 3, 8},
                             {259, 3, compression},   {262, 3, 2},      {277, 3, 3},
                             {278, 4, rows_per_strip}};
    put_le(out, std::size(entries), 2);
    for (const Entry& e : entries) {
        put_le(out, e.tag, 2);
        put_le(out, e.type, 2);
        put_le(out, 1, 4);
        put_le(out, e.value, 4);
    }
    put_le(out, 0, 4);  // no next directory
    return out;
}

std::vector<uint8_t> lossless_webp_header(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // Counts what follows this field: the WEBP tag, the chunk's eight-byte header and its six
    // bytes.
    put_le(out, 4 + 8 + 6, 4);
    out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    put_le(out, 6, 4);
    out.push_back(0x2f);
    // Each side is stored less one in 14 bits, so 16384 becomes 16383 and just fits. A side of 0
    // would wrap and spill into the other fields. The top four bits, alpha and version, stay 0.
    put_le(out, (width - 1) | (height - 1) << 14, 4);
    out.push_back(0);
    return out;
}

std::vector<uint8_t> avif_boxes_only(uint32_t width, uint32_t height) {
    // The major brand, a minor version of 0, then the compatible brands.
    const std::vector<uint8_t> brands = {'a', 'v', 'i', 'f', 0,   0,   0,   0,
                                         'a', 'v', 'i', 'f', 'm', 'i', 'f', '1'};
    std::vector<uint8_t> properties;
    // With both sides 0 the property container is still written, only empty.
    if (width != 0 || height != 0) {
        std::vector<uint8_t> ispe(4, 0);  // version and flags
        put_be32(ispe, width);
        put_be32(ispe, height);
        properties = box("ispe", ispe);
    }
    // The meta box starts with four bytes of version and flags, ahead of the boxes inside it.
    std::vector<uint8_t> meta(4, 0);
    const std::vector<uint8_t> iprp = box("iprp", box("ipco", properties));
    meta.insert(meta.end(), iprp.begin(), iprp.end());
    std::vector<uint8_t> out = box("ftyp", brands);
    const std::vector<uint8_t> meta_box = box("meta", meta);
    out.insert(out.end(), meta_box.begin(), meta_box.end());
    return out;
}

}  // namespace relief::testing

#include "hosts/terminal/kitty_frame_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

namespace relief {

namespace {

// The bytes of payload one chunk carries: kKittyChunkBytes of base64.
constexpr std::size_t kChunkPayloadBytes = kKittyChunkBytes / 4 * 3;

// Room for everything around the chunks: the cut-short ending, the synchronized update, the
// cursor move and the first chunk's keys, every number at its longest.
constexpr std::size_t kFrameOverheadBytes = 256;
// "\x1b_Gm=1,q=2;" and "\x1b\\" around every later chunk.
constexpr std::size_t kChunkOverheadBytes = 16;

// zlib's fastest level: a 320 x 200 frame deflates in well under a refresh.
constexpr int kDeflateLevel = 1;

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::size_t base64_length(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

class Writer {
  public:
    explicit Writer(std::span<char> out) : out_(out) {}
    void text(std::string_view text) {
        std::memcpy(out_.data() + at_, text.data(), text.size());
        at_ += text.size();
    }
    void number(long long value) {
        at_ = static_cast<std::size_t>(
            std::to_chars(out_.data() + at_, out_.data() + out_.size(), value).ptr - out_.data());
    }
    void key(std::string_view name, long long value) {
        text(name);
        number(value);
    }
    void base64(std::span<const uint8_t> bytes) { at_ += write_base64(bytes, out_.data() + at_); }
    std::size_t written() const { return at_; }

  private:
    std::span<char> out_;
    std::size_t at_ = 0;
};

}  // namespace

std::size_t write_base64(std::span<const uint8_t> bytes, char* out) {
    char* const start = out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group =
            uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        *out++ = kBase64Digits[group >> 18];
        *out++ = kBase64Digits[group >> 12 & 63];
        *out++ = kBase64Digits[group >> 6 & 63];
        *out++ = kBase64Digits[group & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest != 0) {
        const uint32_t group =
            uint32_t{bytes[i]} << 16 | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        *out++ = kBase64Digits[group >> 18];
        *out++ = kBase64Digits[group >> 12 & 63];
        *out++ = rest == 2 ? kBase64Digits[group >> 6 & 63] : '=';
        *out++ = '=';
    }
    return static_cast<std::size_t>(out - start);
}

std::size_t kitty_frame_capacity(std::size_t payload_bytes) {
    const std::size_t chunks = payload_bytes / kChunkPayloadBytes + 1;
    return kFrameOverheadBytes + chunks * kChunkOverheadBytes + base64_length(payload_bytes);
}

std::size_t write_kitty_frame(std::span<const uint8_t> payload, int width, int height,
                              const PictureFit& fit, KittyFrameStart start, std::span<char> out) {
    Writer w(out);
    if (start == KittyFrameStart::AfterCutShortFrame)
        w.text(kKittyEndCutShortFrame);
    w.text("\x1b[?2026h\x1b[");
    w.number(fit.top + 1);
    w.text(";");
    w.number(fit.left + 1);
    w.text("H");
    // Transmit and show, 24-bit RGB, deflated, scaled into the fit's cells; the cursor stays
    // where it is and the terminal sends no answer.
    w.key("\x1b_Ga=T,f=24,o=z,s=", width);
    w.key(",v=", height);
    w.key(",i=", kKittyImageId);
    w.key(",p=", kKittyPlacementId);
    w.key(",c=", fit.columns);
    w.key(",r=", fit.rows);
    w.text(",C=1,q=2");
    const bool chunked = payload.size() > kChunkPayloadBytes;
    if (chunked)
        w.text(",m=1");
    w.text(";");
    for (std::size_t at = 0;;) {
        const std::size_t take = std::min(kChunkPayloadBytes, payload.size() - at);
        w.base64(payload.subspan(at, take));
        w.text("\x1b\\");
        at += take;
        if (at == payload.size())
            break;
        w.text(payload.size() - at > kChunkPayloadBytes ? "\x1b_Gm=1,q=2;" : "\x1b_Gm=0,q=2;");
    }
    w.text("\x1b[?2026l");
    return w.written();
}

struct KittyFrameEncoder::Deflater {
    Deflater() {
        if (deflateInit(&stream, kDeflateLevel) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&stream); }
    z_stream stream{};
};

KittyFrameEncoder::KittyFrameEncoder(int width, int height)
    : width_(width),
      height_(height),
      deflater_(std::make_unique<Deflater>()),
      rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    compressed_.resize(deflateBound(&deflater_->stream, static_cast<uLong>(rgb_.size())));
    frame_.resize(kitty_frame_capacity(compressed_.size()));
}

KittyFrameEncoder::~KittyFrameEncoder() = default;

std::span<const char> KittyFrameEncoder::encode(std::span<const uint8_t> screen,
                                                const std::array<Rgb, 256>& colours,
                                                const PictureFit& fit, KittyFrameStart start) {
    uint8_t* rgb = rgb_.data();
    for (const uint8_t index : screen.first(rgb_.size() / 3)) {
        const Rgb colour = colours[index];
        rgb[0] = colour.r;
        rgb[1] = colour.g;
        rgb[2] = colour.b;
        rgb += 3;
    }
    // Reset, not a new stream: the state zlib allocated at the start is used for every frame.
    z_stream& stream = deflater_->stream;
    deflateReset(&stream);
    stream.next_in = rgb_.data();
    stream.avail_in = static_cast<uInt>(rgb_.size());
    stream.next_out = compressed_.data();
    stream.avail_out = static_cast<uInt>(compressed_.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    deflate(&stream, Z_FINISH);
    compressed_bytes_ = stream.total_out;
    const std::size_t count = write_kitty_frame(std::span(compressed_).first(compressed_bytes_),
                                                width_, height_, fit, start, frame_);
    return std::span<const char>(frame_).first(count);
}

}  // namespace relief

// The GIF of a recording: every second refresh, each stored as the rectangle that changed since
// the picture before it, in a GIF89a that loops forever.
//
// GIF has no pixel aspect that viewers honour, so the picture is made 4:3 as the videos are:
// 320K x 240K, each screen column K columns and each screen row a whole number of rows, placed
// by the videos' rule (video_row_start). The colours are the palette's own: nothing is blended.
//
// GIF delays are whole centiseconds and viewers stretch anything under 2 cs, so pictures are kept
// at half the refresh rate and each one's delay is the difference of the rounded start times of
// it and the next: the clock never strays from the display by more than half a centisecond.
// A picture's delay is written before it, and is known only when the next different picture
// comes, so one picture is always held back.
//
// frames_stored() counts the pictures written into the file; the held-back one is counted once
// the next different picture (or finish()) writes it.

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/record/frame_encoder.h"
#include "cli/record/video_picture.h"
#include "core/surface.h"
#include "support/vga_colour.h"

namespace relief::cli {

namespace {

// The longest delay a GIF can hold (16 bits of centiseconds, 655 s).
constexpr int64_t kLongestDelay = 65535;

// What the encoder writes through before it reaches the file.
constexpr std::size_t kOutputBytes = 64 * 1024;

// round(100 * t(n)) for the start of refresh n, t(n) = n * kRefreshTicks / kRefreshRate
// seconds, exactly in integers (halves round up).
int64_t refresh_start_centiseconds(int64_t refresh) {
    const int64_t numerator = refresh * 100 * kRefreshTicks;
    return (2 * numerator + kRefreshRate) / (2 * int64_t{kRefreshRate});
}

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

const uint8_t* row_of(const Screen& screen, int row) {
    return screen.data() + surface_offset(row, 0);
}

// The smallest rectangle holding every pixel in which a and b differ; 0 wide when none does.
Rect changed_rect(const Screen& a, const Screen& b) {
    constexpr std::size_t kRowBytes = kSurfaceWidth;
    int top = 0;
    while (top < kSurfaceHeight && std::memcmp(row_of(a, top), row_of(b, top), kRowBytes) == 0)
        ++top;
    if (top == kSurfaceHeight)
        return {};
    int bottom = kSurfaceHeight - 1;
    while (std::memcmp(row_of(a, bottom), row_of(b, bottom), kRowBytes) == 0)
        --bottom;
    int left = kSurfaceWidth, right = -1;
    for (int row = top; row <= bottom; ++row) {
        const uint8_t* pa = row_of(a, row);
        const uint8_t* pb = row_of(b, row);
        for (int x = 0; x < left; ++x) {
            if (pa[x] != pb[x]) {
                left = x;
                break;
            }
        }
        for (int x = kSurfaceWidth - 1; x > right; --x) {
            if (pa[x] != pb[x]) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

class GifEncoder final : public FrameEncoder {
  public:
    GifEncoder(std::string name, int fd, unsigned scale)
        : name_(std::move(name)), fd_(fd), scale_(static_cast<int>(scale)) {
        output_.resize(kOutputBytes);
        line_.resize(static_cast<std::size_t>(kSurfaceWidth) * scale);
    }

    ~GifEncoder() override { close_all(); }

    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    bool open(std::string& error) {
        int gif_error = 0;
        gif_ = EGifOpen(this, write_out, &gif_error);
        if (gif_ == nullptr) {
            error = name_ + ": cannot start the GIF: " + gif_reason(gif_error);
            return false;
        }
        EGifSetGifVersion(gif_, true);
        return true;
    }

    bool add_frame(const Screen& screen, const Palette& palette, std::string& error) override {
        if (failed_ || finished_) {
            error = failed_ ? reason_ : name_ + ": the GIF is already finished";
            return false;
        }
        const int64_t refresh = refreshes_++;
        if (refresh % 2 != 0)
            return true;
        if (!started_ && !start_file(palette))
            return stop(error);
        if (have_held_) {
            // The same picture again lengthens the held one, as long as a GIF delay can hold
            // it until the next kept refresh.
            const bool same = screen == *held_ && palette == held_palette_;
            if (same &&
                refresh_start_centiseconds(refresh + 2) - refresh_start_centiseconds(held_start_) <=
                    kLongestDelay)
                return true;
            if (!store_held(refresh))
                return stop(error);
        }
        *held_ = screen;
        held_palette_ = palette;
        held_start_ = refresh;
        have_held_ = true;
        return true;
    }

    bool finish(std::string& error) override {
        if (failed_) {
            close_all();
            error = reason_;
            return false;
        }
        if (finished_)
            return true;
        finished_ = true;
        // A GIF of no picture is one decoders refuse.
        if (!started_) {
            fail_with("no picture to write: the recording holds no refresh");
            return stop(error);
        }
        if (have_held_ && !store_held(refreshes_))
            return stop(error);
        int gif_error = 0;
        const int closed = EGifCloseFile(gif_, &gif_error);
        gif_ = nullptr;
        if (closed == GIF_ERROR) {
            fail_with("cannot write the end of the GIF: " + gif_reason(gif_error));
            return stop(error);
        }
        // giflib does not report a failed trailer write; the output does.
        if (write_errno_ != 0 || !flush_output()) {
            fail_with(std::string("cannot write the end of the GIF: ") +
                      std::strerror(write_errno_));
            return stop(error);
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            fail_with(std::string("cannot close the GIF: ") + std::strerror(errno));
            return stop(error);
        }
        return true;
    }

    unsigned frames_stored() const override { return stored_count_; }

  private:
    // giflib's output: into output_, on to the file when full. A short count tells giflib the
    // write failed; the reason stays in write_errno_.
    static int write_out(GifFileType* gif, const GifByteType* bytes, int count) {
        auto* self = static_cast<GifEncoder*>(gif->UserData);
        if (self->write_errno_ != 0)
            return 0;
        int done = 0;
        while (done < count) {
            if (self->output_used_ == self->output_.size() && !self->flush_output())
                return 0;
            const std::size_t room = self->output_.size() - self->output_used_;
            const std::size_t n = std::min(room, static_cast<std::size_t>(count - done));
            std::memcpy(self->output_.data() + self->output_used_, bytes + done, n);
            self->output_used_ += n;
            done += static_cast<int>(n);
        }
        return count;
    }

    bool flush_output() {
        std::size_t written = 0;
        while (written < output_used_) {
            const ssize_t n = ::write(fd_, output_.data() + written, output_used_ - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                write_errno_ = n < 0 ? errno : EIO;
                return false;
            }
            written += static_cast<std::size_t>(n);
        }
        output_used_ = 0;
        return true;
    }

    // The screen descriptor with the first picture's palette as the global colour table, and
    // the loop.
    bool start_file(const Palette& palette) {
        started_ = true;
        global_palette_ = palette;
        ColorMapObject map = colour_map(palette);
        if (EGifPutScreenDesc(gif_, video_width(static_cast<unsigned>(scale_)),
                              video_height(static_cast<unsigned>(scale_)), 8, 0, &map) == GIF_ERROR)
            return fail_in_giflib("the screen descriptor");
        // NETSCAPE2.0 with a repeat count of 0: loop forever.
        static constexpr char kApplication[] = "NETSCAPE2.0";
        static constexpr GifByteType kLoopForever[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR)
            return fail_in_giflib("the loop extension");
        return true;
    }

    // Writes the held picture, shown from its first refresh until end_refresh.
    bool store_held(int64_t end_refresh) {
        const bool global = held_palette_ == global_palette_;
        // Rectangles only over a canvas of the same colours: a picture of another palette, and
        // the one after it, are stored whole.
        Rect rect{0, 0, kSurfaceWidth, kSurfaceHeight};
        if (stored_count_ > 0 && global && stored_global_) {
            rect = changed_rect(*held_, *stored_);
            // A picture split off a still longer than a GIF delay changes nothing; GIF has no
            // empty picture, so one unchanged pixel stands for it.
            if (rect.width == 0)
                rect = {0, 0, 1, 1};
        }

        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(refresh_start_centiseconds(end_refresh) -
                                             refresh_start_centiseconds(held_start_));
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR)
            return fail_in_giflib("a delay");

        ColorMapObject local{};
        if (!global)
            local = colour_map(held_palette_);
        // giflib 5.2 forgets, without freeing it, the copy of the last local map when a picture
        // has none.
        if (global && gif_->Image.ColorMap != nullptr) {
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        const unsigned scale = static_cast<unsigned>(scale_);
        const int top = video_row_start(scale, rect.top);
        const int bottom = video_row_start(scale, rect.top + rect.height);
        if (EGifPutImageDesc(gif_, rect.left * scale_, top, rect.width * scale_, bottom - top,
                             false, global ? nullptr : &local) == GIF_ERROR)
            return fail_in_giflib("a picture");
        const int line_pixels = rect.width * scale_;
        for (int row = rect.top; row < rect.top + rect.height; ++row) {
            const uint8_t* source = row_of(*held_, row) + rect.left;
            for (int x = 0; x < rect.width; ++x)
                std::fill_n(line_.begin() + x * scale_, scale_, source[x]);
            const int copies = video_row_start(scale, row + 1) - video_row_start(scale, row);
            for (int copy = 0; copy < copies; ++copy) {
                if (EGifPutLine(gif_, line_.data(), line_pixels) == GIF_ERROR)
                    return fail_in_giflib("a picture");
            }
        }
        std::swap(held_, stored_);
        stored_global_ = global;
        have_held_ = false;
        ++stored_count_;
        return true;
    }

    // The 8-bit colours of a palette, in colours_, as the map giflib copies from.
    ColorMapObject colour_map(const Palette& palette) {
        const auto expanded = expand_palette(palette);
        for (std::size_t i = 0; i < expanded.size(); ++i)
            colours_[i] = {expanded[i].r, expanded[i].g, expanded[i].b};
        return {static_cast<int>(colours_.size()), 8, false, colours_.data()};
    }

    static std::string gif_reason(int gif_error) {
        const char* text = GifErrorString(gif_error);
        return text != nullptr ? text : "giflib error " + std::to_string(gif_error);
    }

    bool fail_in_giflib(const char* what) {
        fail_with(std::string("cannot write ") + what + ": " +
                  (write_errno_ != 0 ? std::strerror(write_errno_) : gif_reason(gif_->Error)));
        return false;
    }

    void fail_with(const std::string& why) {
        if (!failed_)
            reason_ = name_ + ": " + why;
        failed_ = true;
    }

    // After a failure nothing more is written; the file and giflib's state go now.
    bool stop(std::string& error) {
        close_all();
        error = reason_;
        return false;
    }

    void close_all() {
        if (gif_ != nullptr) {
            int ignored = 0;
            EGifCloseFile(gif_, &ignored);
            gif_ = nullptr;
        }
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    std::string name_;  // the user's file, to begin reasons with
    int fd_ = -1;
    int scale_ = 1;
    GifFileType* gif_ = nullptr;

    std::vector<uint8_t> output_;
    std::size_t output_used_ = 0;
    int write_errno_ = 0;

    // The picture waiting for its delay, and the last one written (what the canvas shows).
    std::unique_ptr<Screen> held_ = std::make_unique<Screen>();
    std::unique_ptr<Screen> stored_ = std::make_unique<Screen>();
    Palette held_palette_{};
    Palette global_palette_{};
    int64_t held_start_ = 0;
    bool have_held_ = false;
    bool stored_global_ = true;

    std::vector<GifPixelType> line_;
    std::array<GifColorType, 256> colours_{};

    int64_t refreshes_ = 0;
    unsigned stored_count_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool failed_ = false;
    std::string reason_;
};

}  // namespace

std::unique_ptr<FrameEncoder> make_gif_encoder(const EncoderFile& file, unsigned scale,
                                               std::string& error) {
    if (scale < 1 || scale > 8) {
        error = "the GIF scale must be 1 to 8, not " + std::to_string(scale);
        return nullptr;
    }
    // A descriptor given is the caller's to keep open: the encoder closes a copy of it.
    const int fd = file.descriptor >= 0 ? ::fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0)
                                        : ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = file.name + ": " + std::strerror(errno);
        return nullptr;
    }
    auto encoder = std::make_unique<GifEncoder>(file.name, fd, scale);
    if (!encoder->open(error))
        return nullptr;
    return encoder;
}

}  // namespace relief::cli

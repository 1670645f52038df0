// MP4 (H.264) and WebM (VP9) through FFmpeg's libraries: every refresh a frame, at the
// display's own time base, tagged BT.709 limited range.

#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "cli/record/ffmpeg_messages.h"
#include "cli/record/ffmpeg_pointers.h"
#include "cli/record/frame_encoder.h"
#include "cli/record/video_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace relief::cli {

namespace {

// A refresh as a reduced fraction of a second: 359200 / 25175000 = 1796 / 125875.
constexpr int kTicksDivisor = std::gcd(kRefreshTicks, kRefreshRate);
constexpr AVRational kRefreshPeriod{kRefreshTicks / kTicksDivisor, kRefreshRate / kTicksDivisor};
constexpr AVRational kRefreshFrequency{kRefreshPeriod.den, kRefreshPeriod.num};
static_assert(kRefreshPeriod.num == 1796 && kRefreshPeriod.den == 125875,
              "the MP4 track's time scale below is the refresh period's denominator");

// A key frame about every four seconds, so that a player seeks quickly.
constexpr int kKeyFrameInterval = 280;

struct Option {
    const char* name = nullptr;
    const char* value = nullptr;
};

struct Format {
    const char* encoder = nullptr;
    const char* container = nullptr;
    std::array<Option, 6> codec_options{};
    std::array<Option, 2> container_options{};
};

// Qualities that keep the relief's fine grain, near real time on two cores at 1280 x 960.
// Measured with relief-video-time (280 frames, taskset -c 0,1): ReliefOne 1.3 x real time,
// 11.7 Mbit/s, luma PSNR 50.8 dB in MP4; 1.2 x, 12.8 Mbit/s, 45.9 dB in WebM. x264's grain
// tuning (lower dead zone, gentler adaptive quantisation, no decimation of small coefficients)
// gains some 5 dB there for a quarter more bytes, at the same speed.
const Format kH264{
    "libx264",
    "mp4",
    {{{"preset", "veryfast"}, {"tune", "grain"}, {"crf", "18"}, {"profile", "high"}}},
    // The index in front, so that the file plays while it loads; the track counts time in the
    // display's own unit, so each frame lasts 1796 of them.
    {{{"movflags", "+faststart"}, {"video_track_timescale", "125875"}}}};
const Format kVp9{"libvpx-vp9",
                  "webm",
                  // libvpx's good-quality mode stops at speed 5 and ran 8 to 11 times slower than
                  // real time; its real-time mode at speed 7 comes within 0.5 dB of its PSNR in
                  // 1.4 to 2 times the bytes.
                  {{{"crf", "24"},
                    {"deadline", "realtime"},
                    {"cpu-used", "7"},
                    {"row-mt", "1"},
                    {"tile-columns", "2"}}},
                  {}};

struct FreeFormat {
    void operator()(AVFormatContext* format) const {
        if (format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

class VideoEncoder final : public FrameEncoder {
  public:
    explicit VideoEncoder(unsigned scale) : picture_(scale) {}

    bool start(const EncoderFile& file, const Format& format, std::string& error);
    bool add_frame(const Screen& screen, const Palette& palette, std::string& error) override;
    bool finish(std::string& error) override;
    unsigned frames_stored() const override { return frames_; }

  private:
    bool open_codec(const Format& format, std::string& error);
    bool write_header(std::string& error);
    // Sends a frame (nullptr: the end) and writes every packet the codec has ready.
    bool encode(const AVFrame* frame, std::string& error);
    bool fail(std::string reason, std::string& error);

    VideoPicture picture_;
    std::string name_;  // the user's file, to begin reasons with
    std::unique_ptr<AVFormatContext, FreeFormat> muxer_;
    CodecPointer codec_;
    AVStream* stream_ = nullptr;  // the muxer's
    const std::array<Option, 2>* container_options_ = nullptr;
    bool header_written_ = false;
    FramePointer frame_;
    PacketPointer packet_;
    unsigned frames_ = 0;
    bool finished_ = false;
    std::string failure_;  // once a write failed, every later call reports it
};

bool VideoEncoder::start(const EncoderFile& file, const Format& format, std::string& error) {
    name_ = file.name;
    // As a file: URL, so that no part of the path is read as a protocol's name; a descriptor
    // through the pipe: protocol, which streams and leaves it open.
    const std::string url = file.descriptor >= 0 ? "pipe:" + std::to_string(file.descriptor)
                                                 : "file:" + file.path.string();
    AVFormatContext* muxer = nullptr;
    int result = avformat_alloc_output_context2(&muxer, nullptr, format.container, url.c_str());
    if (result < 0)
        return fail(ffmpeg_failure("cannot start a " + std::string(format.container), result),
                    error);
    muxer_.reset(muxer);
    result = avio_open2(&muxer_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (result < 0)
        return fail(ffmpeg_failure("cannot open", result), error);
    if (!open_codec(format, error))
        return false;

    stream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (stream_ == nullptr)
        return fail(ffmpeg_failure("cannot add the video stream", AVERROR(ENOMEM)), error);
    result = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    if (result < 0)
        return fail(ffmpeg_failure("cannot describe the video stream", result), error);
    stream_->time_base = kRefreshPeriod;
    stream_->avg_frame_rate = kRefreshFrequency;
    container_options_ = &format.container_options;
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_)
        return fail(ffmpeg_failure("cannot make a frame", AVERROR(ENOMEM)), error);
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = picture_.width();
    frame_->height = picture_.height();
    result = av_frame_get_buffer(frame_.get(), 0);
    if (result < 0)
        return fail(ffmpeg_failure("cannot make a frame", result), error);
    return true;
}

// The header is the first write, so a full disk shows at the first frame, as any later one.
bool VideoEncoder::write_header(std::string& error) {
    AVDictionary* options = nullptr;
    for (const Option& option : *container_options_) {
        if (option.name != nullptr)
            av_dict_set(&options, option.name, option.value, 0);
    }
    const int result = avformat_write_header(muxer_.get(), &options);
    av_dict_free(&options);
    if (result < 0)
        return fail(ffmpeg_failure("cannot write the header", result), error);
    header_written_ = true;
    return true;
}

bool VideoEncoder::open_codec(const Format& format, std::string& error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(format.encoder);
    if (encoder == nullptr)
        return fail(std::string("this FFmpeg has no ") + format.encoder + " encoder", error);
    codec_.reset(avcodec_alloc_context3(encoder));
    if (!codec_)
        return fail(ffmpeg_failure("cannot start the encoder", AVERROR(ENOMEM)), error);
    AVCodecContext& c = *codec_;
    c.width = picture_.width();
    c.height = picture_.height();
    c.sample_aspect_ratio = {1, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.time_base = kRefreshPeriod;
    c.framerate = kRefreshFrequency;
    c.gop_size = kKeyFrameInterval;
    c.bit_rate = 0;      // constant quality
    c.thread_count = 0;  // as many as there are cores to run on
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_range = AVCOL_RANGE_MPEG;
    // A chroma sample is the mean of the 2 x 2 pixels it covers: centred on them.
    c.chroma_sample_location = AVCHROMA_LOC_CENTER;
    if ((muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    for (const Option& option : format.codec_options) {
        if (option.name == nullptr)
            continue;
        const int result =
            av_opt_set(codec_.get(), option.name, option.value, AV_OPT_SEARCH_CHILDREN);
        if (result < 0) {
            return fail(ffmpeg_failure(std::string("cannot set ") + format.encoder + "'s " +
                                           option.name + " to " + option.value,
                                       result),
                        error);
        }
    }
    const int result = avcodec_open2(codec_.get(), encoder, nullptr);
    if (result < 0)
        return fail(ffmpeg_failure(std::string("cannot start ") + format.encoder, result), error);
    return true;
}

bool VideoEncoder::add_frame(const Screen& screen, const Palette& palette, std::string& error) {
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (finished_)
        return fail("the video is finished already", error);
    forget_ffmpeg_error();
    if (!header_written_ && !write_header(error))
        return false;
    // Writable unless the codec still holds the last frame; then a new buffer is made.
    const int result = av_frame_make_writable(frame_.get());
    if (result < 0)
        return fail(ffmpeg_failure("cannot make a frame", result), error);
    picture_.draw(screen, palette,
                  {{frame_->data[0], frame_->data[1], frame_->data[2]},
                   {frame_->linesize[0], frame_->linesize[1], frame_->linesize[2]}});
    frame_->pts = frames_;
    if (!encode(frame_.get(), error))
        return false;
    ++frames_;
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (finished_)
        return fail("the video is finished already", error);
    finished_ = true;
    forget_ffmpeg_error();
    if (!header_written_ && !write_header(error))
        return false;
    if (!encode(nullptr, error))
        return false;
    int result = av_write_trailer(muxer_.get());
    if (result < 0)
        return fail(ffmpeg_failure("cannot write", result), error);
    // avio_closep drops a failed last flush silently: it is looked at before.
    avio_flush(muxer_->pb);
    if (muxer_->pb->error < 0)
        return fail(ffmpeg_failure("cannot write", muxer_->pb->error), error);
    result = avio_closep(&muxer_->pb);
    if (result < 0)
        return fail(ffmpeg_failure("cannot close", result), error);
    return true;
}

bool VideoEncoder::encode(const AVFrame* frame, std::string& error) {
    int result = avcodec_send_frame(codec_.get(), frame);
    if (result < 0)
        return fail(ffmpeg_failure("cannot encode", result), error);
    for (;;) {
        result = avcodec_receive_packet(codec_.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(ffmpeg_failure("cannot encode", result), error);
        // Every frame lasts one refresh; the codec may leave it unset.
        if (packet_->duration == 0)
            packet_->duration = 1;
        packet_->stream_index = stream_->index;
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
        // One stream, its packets in decoding order: nothing to interleave.
        result = av_write_frame(muxer_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (result < 0)
            return fail(ffmpeg_failure("cannot write", result), error);
    }
}

bool VideoEncoder::fail(std::string reason, std::string& error) {
    failure_ = name_ + ": " + std::move(reason);
    error = failure_;
    return false;
}

}  // namespace

std::unique_ptr<FrameEncoder> make_video_encoder(const EncoderFile& file, VideoCodec codec,
                                                 unsigned scale, std::string& error) {
    if (scale < kMinVideoScale || scale > kMaxVideoScale) {
        error = "the video scale must be " + std::to_string(kMinVideoScale) + " to " +
                std::to_string(kMaxVideoScale) + ", not " + std::to_string(scale);
        return nullptr;
    }
    keep_ffmpeg_quiet();
    forget_ffmpeg_error();
    auto encoder = std::make_unique<VideoEncoder>(scale);
    if (!encoder->start(file, codec == VideoCodec::H264 ? kH264 : kVp9, error))
        return nullptr;
    return encoder;
}

}  // namespace relief::cli

/*
 * Demuxes a file and decodes its one stream into planes held in memory, noting on the way what the
 * container declares. Container fields are filled before the decoder opens; the bitstream's tags
 * come from the first decoded frame. Packets then go in one at a time, and finished frames are
 * drained after each. A failure returns early with error set, keeping whatever was gathered until
 * then.
 */
#include "tests/cli/decoded_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

#include "cli/record/ffmpeg_pointers.h"

namespace relief::testing {

namespace {

// avformat_close_input nulls the pointer it is given, here only the parameter's own copy.
struct CloseInput {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

// Drops the padding FFmpeg may leave after each row, at one byte a sample. With width 320 and
// stride 384, row 2 is read from byte 768 and written at 640.
void copy_plane(const uint8_t* data, int stride, int width, int height,
                std::vector<uint8_t>& plane) {
    plane.resize(static_cast<std::size_t>(width * height));
    for (int row = 0; row < height; ++row) {
        std::copy(data + static_cast<std::ptrdiff_t>(row) * stride,
                  data + static_cast<std::ptrdiff_t>(row) * stride + width,
                  plane.begin() + row * width);
    }
}

}  // namespace

DecodedVideo decode_video(const std::filesystem::path& path) {
    DecodedVideo video;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        video.error = "cannot open";
        return video;
    }
    // Owned from here on, so every later return closes the input.
    std::unique_ptr<AVFormatContext, CloseInput> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0 || format->nb_streams != 1) {
        video.error = "not one stream";
        return video;
    }
    const AVStream& stream = *format->streams[0];
    const AVCodecParameters& parameters = *stream.codecpar;
    video.profile = parameters.profile;
    video.width = parameters.width;
    video.height = parameters.height;
    video.format = static_cast<AVPixelFormat>(parameters.format);
    video.frame_rate = stream.avg_frame_rate;
    // Stream durations count time_base units: 180000 at 1/90000 is 2 s. The file's count
    // AV_TIME_BASE units, microseconds.
    video.duration_seconds = stream.duration != AV_NOPTS_VALUE
                                 ? static_cast<double>(stream.duration) * av_q2d(stream.time_base)
                                 : static_cast<double>(format->duration) / AV_TIME_BASE;
    video.container = {parameters.color_primaries, parameters.color_trc, parameters.color_space,
                       parameters.color_range};
    video.chroma_location = parameters.chroma_location;

    const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
    if (decoder == nullptr) {
        video.error = "no decoder";
        return video;
    }
    video.codec = decoder->name;
    cli::CodecPointer codec(avcodec_alloc_context3(decoder));
    // Copies the container's colour tags too, so the resets below must come after it.
    avcodec_parameters_to_context(codec.get(), &parameters);
    // What the frames then carry comes from the bitstream alone.
    codec->color_primaries = AVCOL_PRI_UNSPECIFIED;
    codec->color_trc = AVCOL_TRC_UNSPECIFIED;
    codec->colorspace = AVCOL_SPC_UNSPECIFIED;
    codec->color_range = AVCOL_RANGE_UNSPECIFIED;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        video.error = "cannot start the decoder";
        return video;
    }
    cli::PacketPointer packet(av_packet_alloc());
    cli::FramePointer frame(av_frame_alloc());
    // One packet may yield no frame or several. The frame is reused by each receive, hence the
    // copies.
    auto take_frames = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            if (video.pictures.empty()) {
                video.bitstream = {frame->color_primaries, frame->color_trc, frame->colorspace,
                                   frame->color_range};
            }
            DecodedPicture& picture = video.pictures.emplace_back();
            copy_plane(frame->data[0], frame->linesize[0], frame->width, frame->height, picture.y);
            copy_plane(frame->data[1], frame->linesize[1], frame->width / 2, frame->height / 2,
                       picture.cb);
            copy_plane(frame->data[2], frame->linesize[2], frame->width / 2, frame->height / 2,
                       picture.cr);
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const int sent = avcodec_send_packet(codec.get(), packet.get());
        // Released before the check, so both outcomes free it.
        av_packet_unref(packet.get());
        if (sent < 0) {
            video.error = "a packet does not decode";
            return video;
        }
        take_frames();
    }
    // A null packet starts the flush: frames the decoder held back, for reordering say, would
    // otherwise be lost.
    avcodec_send_packet(codec.get(), nullptr);
    take_frames();
    return video;
}

}  // namespace relief::testing

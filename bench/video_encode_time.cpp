// relief-video-time: what relief record's videos cost. Encodes the same frames into MP4 and
// WebM and prints each file's size, the wall time and the CPU time. Two pictures: ReliefOne on
// the bundled relief along its light path, and a harder one, smooth gradients over the whole
// screen with a fine grain, all shifting every frame.
//
//   relief-video-time [frames (280)] [scale (4)] [folder (/tmp)]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_fixtures.h"
#include "cli/record/frame_encoder.h"
#include "cli/record/video_picture.h"
#include "core/palette.h"
#include "core/surfaces.h"
#include "relief_one/render_analytic.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace relief::bench {
namespace {

// Renders the bundled relief once for each frame and keeps every result, so that drawing is over
// before encode() starts its clocks. The light takes the positions of path A in order and starts
// again when count is longer than the cycle.
std::vector<Screen> relief_one_frames(unsigned count) {
    const Block bump(kSurfaceBytes);
    const Block frame(kSurfaceBytes);
    const std::vector<uint8_t> bytes = relief_bytes(ReliefKind::Bundled);
    std::copy(bytes.begin(), bytes.end(), bump.data());
    const std::vector<LightPos> lights = light_cycle(LightPathVariant::A);
    std::vector<Screen> screens(count);
    for (unsigned i = 0; i < count; ++i) {
        render_analytic(ConstBumpMap{bump.data()}, lights[i % lights.size()],
                        FrameBuffer{frame.data()});
        // The one frame block is drawn over on the next pass, so its pixels are copied out here.
        std::copy(frame.data(), frame.data() + kSurfaceBytes, screens[i].begin());
    }
    return screens;
}

// Builds palette indices from a smooth wave plus a grain of noise. The generator starts from a
// fixed non-zero seed, so every run encodes the same pictures; a seed of zero would stay zero
// under the shifts and xors.
std::vector<Screen> gradient_frames(unsigned count) {
    std::vector<int> grain(kSurfaceBytes);
    uint32_t x = 0x2545f491;
    for (int& g : grain) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The top four bits give 0 to 15, so the grain lies between -8 and 7.
        g = static_cast<int>(x >> 28) - 8;
    }
    std::vector<Screen> screens(count);
    for (unsigned i = 0; i < count; ++i) {
        for (int row = 0; row < kSurfaceHeight; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column) {
                const double t = i;
                const double wave =
                    std::sin((column + 2.0 * t) * 0.031) * std::cos((row - 1.5 * t) * 0.047);
                // The grain slides left one column a frame and wraps at the row's end: in frame 5,
                // column 318 takes the grain of column 323 % 320 = 3.
                const int shifted = surface_offset(row, (column + static_cast<int>(i)) % 320);
                // The wave alone spans 18 to 238 and the grain widens that to 10 to 245, so the
                // clamp below only matters if these amplitudes are raised.
                const int index = static_cast<int>(128.0 + 110.0 * wave) + grain[shifted];
                screens[i][surface_offset(row, column)] =
                    static_cast<uint8_t>(std::clamp(index, 0, 255));
            }
        }
    }
    return screens;
}

// The luma PSNR of the decoded file against the pictures drawn exactly, over all frames.
double luma_psnr(const std::filesystem::path& path, const std::vector<Screen>& screens,
                 const Palette& palette, unsigned scale) {
    cli::VideoPicture picture(scale);
    const int width = picture.width();
    const int height = picture.height();
    std::vector<uint8_t> y(static_cast<std::size_t>(width * height));
    // Holds both chroma planes one after the other, each half the width and half the height: for
    // 1280 x 960 that is two planes of 307200 bytes, the second starting at width * height / 4.
    std::vector<uint8_t> chroma(static_cast<std::size_t>(width * height / 2));
    AVFormatContext* format = nullptr;
    // A file that cannot be opened is reported as 0 dB.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[0]->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double squares = 0;
    std::size_t next = 0;
    // Takes every frame the decoder has ready, which may be none or several after one packet.
    // Frames come out in display order, so the next one out is compared with the next screen,
    // drawn afresh as the reference.
    auto take = [&] {
        while (avcodec_receive_frame(codec, frame) == 0 && next < screens.size()) {
            picture.draw(screens[next++], palette,
                         {{y.data(), chroma.data(), chroma.data() + width * height / 4},
                          {width, width / 2, width / 2}});
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    // Decoded rows may be padded, so they are stepped by linesize, while the
                    // reference rows are exactly width bytes apart.
                    const double d = frame->data[0][row * frame->linesize[0] + column] -
                                     y[static_cast<std::size_t>(row * width + column)];
                    squares += d * d;
                }
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        take();
    }
    // A null packet tells the decoder that the input has ended, and it then hands over the frames
    // it was still holding back.
    avcodec_send_packet(codec, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    // The mean is over the frames actually compared. A mean squared error of 6.5 gives 10 *
    // log10(65025 / 6.5), about 40 dB.
    const double mse = squares / (static_cast<double>(next) * width * height);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// Sums user and system time over all threads of the process, so an encoder with several threads
// can use more CPU seconds than wall seconds.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

bool encode(const char* picture, const std::vector<Screen>& screens, const Palette& palette,
            cli::VideoCodec codec, unsigned scale, const std::filesystem::path& folder) {
    const char* extension = codec == cli::VideoCodec::H264 ? "mp4" : "webm";
    const std::filesystem::path path =
        folder / (std::string("relief-video-time-") + picture + "." + extension);
    std::ofstream{path};
    std::string error;
    // The clocks cover opening the encoder, adding the frames and finishing the file; the decoding
    // for the PSNR comes after both have been read.
    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    auto encoder = cli::make_video_encoder(path, codec, scale, error);
    bool ok = encoder != nullptr;
    for (const Screen& screen : screens) {
        if (!ok)
            break;
        ok = encoder->add_frame(screen, palette, error);
    }
    // Finishing is skipped once a step has failed, so error still holds that step's message.
    ok = ok && encoder->finish(error);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double cpu = cpu_seconds() - cpu_start;
    if (!ok) {
        std::fprintf(stderr, "relief-video-time: %s\n", error.c_str());
        return false;
    }
    // The playing time of the video, which the bit rate and the real-time factor are measured
    // against: 1 MB over 4 s is 2000 kbit/s, and a factor below 1 means encoding faster than
    // playback.
    const double seconds =
        static_cast<double>(screens.size()) * double(cli::kRefreshTicks) / cli::kRefreshRate;
    const auto bytes = std::filesystem::file_size(path);
    std::printf(
        "%-9s %-5s %8.2f MB %7.0f kbit/s %7.2f s wall (%.2f x real time) %7.2f s CPU  luma "
        "PSNR %.2f dB\n",
        picture, extension, static_cast<double>(bytes) / 1e6,
        static_cast<double>(bytes) * 8 / seconds / 1e3, wall, wall / seconds, cpu,
        luma_psnr(path, screens, palette, scale));
    // The file can go only now, since luma_psnr() has just read it back.
    std::filesystem::remove(path);
    return true;
}

}  // namespace
}  // namespace relief::bench

int main(int argc, char** argv) {
    using namespace relief;
    const unsigned frames = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 280;
    const unsigned scale = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 4;
    const std::filesystem::path folder = argc > 3 ? argv[3] : "/tmp";
    Palette palette{};
    build_palette(kReliefOnePalette, palette);
    std::printf("%u frames (%.2f s) at %u x %u\n", frames,
                frames * double(cli::kRefreshTicks) / cli::kRefreshRate, 320 * scale, 240 * scale);
    bool ok = true;
    for (const auto& [name, screens] : {std::pair{"reliefone", bench::relief_one_frames(frames)},
                                        std::pair{"gradient", bench::gradient_frames(frames)}}) {
        // encode() stands before the && so that one failure does not skip the remaining pictures
        // and codecs, yet still makes the exit status 1.
        for (cli::VideoCodec codec : {cli::VideoCodec::H264, cli::VideoCodec::Vp9})
            ok = bench::encode(name, screens, palette, codec, scale, folder) && ok;
    }
    return ok ? 0 : 1;
}

#pragma once
// What relief record writes a run into: one picture per refresh of the 70.086 Hz display, as
// the viewer saw it, turned into a file of one format (GIF, MP4, WebM).
//
// An encoder is given a file that already exists, empty, under a temporary name the recorder
// made, and the name the user gave the recording; the encoder fills the file and closes it in
// finish(), and its messages name the user's file. Placing the file under its final name, or
// removing it after a failure, is the recorder's. Or it is given a descriptor open for writing
// (standard output), which it writes through as a stream, never seeking, and leaves open.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/palette.h"
#include "core/screen.h"

namespace relief::cli {

// The display's refresh as an exact fraction: 25.175 MHz pixel clock over 800 x 449 clocks a
// frame, so a refresh lasts kRefreshTicks / kRefreshRate seconds (70.086 Hz).
inline constexpr int kRefreshRate = 25175000;
inline constexpr int kRefreshTicks = 800 * 449;

class FrameEncoder {
  public:
    virtual ~FrameEncoder() = default;

    // The picture of the next refresh: the 320 x 200 screen's indices and the palette (6-bit
    // DAC values) it was shown with. False with a one-line reason when it cannot be written.
    virtual bool add_frame(const Screen& screen, const Palette& palette, std::string& error) = 0;

    // Writes what is still held and closes the file; false with a one-line reason.
    virtual bool finish(std::string& error) = 0;

    // Pictures stored so far (a GIF keeps every second refresh; a video every one).
    virtual unsigned frames_stored() const = 0;
};

// The file an encoder fills, and the name its messages give it.
struct EncoderFile {
    EncoderFile(const char* file) : path(file), name(path.string()) {}
    EncoderFile(const std::filesystem::path& file) : path(file), name(file.string()) {}
    EncoderFile(const std::filesystem::path& file, std::string shown_as)
        : path(file), name(std::move(shown_as)) {}
    EncoderFile(int stream, std::string shown_as) : name(std::move(shown_as)), descriptor(stream) {}

    std::filesystem::path path;
    std::string name;
    int descriptor = -1;  // when not -1, written to instead of path
};

enum class VideoCodec {
    H264,  // .mp4
    Vp9,   // .webm
};

// scale: the whole-number enlargement of the 320 x 200 screen, nearest neighbour, 1..8.
// Each returns nullptr with a one-line reason when the file cannot be started.
std::unique_ptr<FrameEncoder> make_gif_encoder(const EncoderFile& file, unsigned scale,
                                               std::string& error);
std::unique_ptr<FrameEncoder> make_video_encoder(const EncoderFile& file, VideoCodec codec,
                                                 unsigned scale, std::string& error);

}  // namespace relief::cli

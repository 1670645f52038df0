#pragma once
// The recording module, lib/relief/relief-record.so: the encoders, which need giflib and
// FFmpeg's libraries, loaded only by relief record, so that relief's other uses never load them.

#include <memory>
#include <string>

#include "cli/record/frame_encoder.h"

namespace relief::cli {

struct RecordingEncoders {
    // make_gif_encoder and make_video_encoder (cli/record/frame_encoder.h).
    std::unique_ptr<FrameEncoder> (*make_gif_encoder)(const EncoderFile& file, unsigned scale,
                                                      std::string& error);
    std::unique_ptr<FrameEncoder> (*make_video_encoder)(const EncoderFile& file, VideoCodec codec,
                                                        unsigned scale, std::string& error);
};

// The function the module exports, returning its RecordingEncoders.
inline constexpr char kRecordingEncodersEntry[] = "relief_recording_encoders";

// The module's encoders, loaded on first use; nullptr with a one-line reason when the module
// cannot be loaded.
const RecordingEncoders* load_recording_encoders(std::string& error);

}  // namespace relief::cli

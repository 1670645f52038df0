// The one symbol relief looks up in the recording module.

#include "cli/record/recording_encoders.h"

namespace {

constexpr relief::cli::RecordingEncoders kRecordingEncoders{relief::cli::make_gif_encoder,
                                                            relief::cli::make_video_encoder};

}  // namespace

extern "C" [[gnu::visibility("default")]] const relief::cli::RecordingEncoders*
relief_recording_encoders() {
    return &kRecordingEncoders;
}

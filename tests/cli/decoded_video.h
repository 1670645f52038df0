#pragma once
// A video file read back with FFmpeg's own demuxers and decoders, as a player would: what its
// container says of the stream, what the bitstream itself says, and every picture's planes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace relief::testing {

// The colour tags of a stream or a frame.
struct ColourTags {
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

struct DecodedPicture {
    std::vector<uint8_t> y, cb, cr;  // tightly packed, chroma at half size
};

struct DecodedVideo {
    std::string error;  // empty when the file was read to its end
    std::string codec;  // the decoder's name
    int profile = 0;
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVRational frame_rate{0, 1};  // the stream's average
    double duration_seconds = 0;  // the stream's, or else the file's
    ColourTags container;         // as the demuxer found them
    AVChromaLocation chroma_location = AVCHROMA_LOC_UNSPECIFIED;  // the same
    ColourTags bitstream;  // of the first frame, decoded with no tags from the container
    std::vector<DecodedPicture> pictures;

    uint8_t luma(std::size_t picture, int row, int column) const {
        return pictures[picture].y[static_cast<std::size_t>(row * width + column)];
    }
};

DecodedVideo decode_video(const std::filesystem::path& path);

}  // namespace relief::testing

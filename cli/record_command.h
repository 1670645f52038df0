#pragma once
// relief record: a run of one of the programs as a viewer of the 70.086 Hz display saw it, into
// a GIF, an MP4 or a WebM file.
//
// The program runs headless in a private folder (as relief run does), as fast as the machine
// allows, and hands every finished frame over a pipe (RELIEF_FRAME_FD). Every frame of a
// program is one refresh of the display: ReliefOne and ReliefTwo wait for one retrace a frame,
// ReliefThree is shown one frame per refresh. The file is written under a temporary name beside
// the output and renamed over it only once complete. The output "-" is standard output, written
// as the recording goes (a GIF or a WebM: an MP4's index comes after its frames).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/import/import_core.h"
#include "cli/record/frame_encoder.h"

namespace relief::cli {

enum class RecordingFormat { Gif, Mp4, WebM };

struct RecordRequest {
    std::string program;                    // "one", "two", "three" or "explore"
    std::filesystem::path output;           // .gif, .mp4 or .webm, or "-"
    std::optional<RecordingFormat> format;  // --format; else the output's extension
    std::filesystem::path relief;           // the default relief when empty
    ImportOptions import;                   // for a picture as the relief
    std::optional<uint32_t> frames;
    std::optional<double> seconds;
    std::string keys;  // RELIEF_KEYS when not empty
    std::optional<unsigned> scale;
};

inline constexpr uint32_t kMaxRecordedFrames = 1000000;
inline constexpr double kMaxRecordedSeconds = 14000;
inline constexpr double kDefaultRecordedSeconds = 5;
inline constexpr unsigned kMaxRecordingScale = 8;

// The format the output's extension names (any case), or nothing.
std::optional<RecordingFormat> recording_format(const std::filesystem::path& output);

// The format to record in: --format, else the extension, else GIF for standard output; nothing
// with a one-line reason when none is named, when --format and the extension disagree, or for
// an MP4 to standard output.
std::optional<RecordingFormat> chosen_format(const RecordRequest& request, std::string& error);

// The refreshes to record: --frames as given, --seconds rounded to refreshes (at least one),
// nothing (until the program ends) with --keys alone, else the default seconds.
std::optional<uint32_t> refreshes_to_record(const RecordRequest& request);

// The RELIEF_KEYS of the run: the user's keys, and when the length is set by frames or seconds
// one more key too far off to come, so the program runs until the recording has all it needs.
std::string recording_keys(const RecordRequest& request);

// Records, and returns 0; 1 when the recording failed (standard output that did not take it
// too), 2 when nothing could be started, each after one line on standard error. Ended by a signal,
// it removes what it wrote and ends by the same signal.
int relief_record(const RecordRequest& request);

}  // namespace relief::cli

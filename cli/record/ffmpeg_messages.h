#pragma once
// FFmpeg's libraries print nothing in relief: their log goes to a callback that drops it all but
// the last error, which then gives the reason when a call fails.

#include <string>

namespace relief::cli {

// Sends the libraries' log to that callback, for the rest of the process.
void keep_ffmpeg_quiet();

// Forgets the error kept so far, before a call whose failure should be explained.
void forget_ffmpeg_error();

// One line for a failed call: what was being done, FFmpeg's text for the code and the library's
// last error, when it logged one.
std::string ffmpeg_failure(const std::string& action, int code);

}  // namespace relief::cli

#pragma once
// Running a real program binary the way a user would, for end-to-end tests: in a folder of its
// own, with chosen RELIEF_* settings, no controlling terminal, and its output captured.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/palette.h"

namespace relief::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct RunRequest {
    std::string binary;
    std::filesystem::path folder;
    // Set on top of the test's environment, from which every RELIEF_* variable is removed.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string standard_input;  // what the program reads on standard input, then end of file
    // Standard output is a pipe whose reader has gone, as in `program | true`.
    bool standard_output_closed = false;
    // Standard output goes to this file instead of being captured (/dev/full, say).
    std::filesystem::path standard_output_file;
    std::chrono::seconds timeout{60};
    // When set, this signal is sent to the program once signal_after has passed.
    int send_signal = 0;
    std::chrono::milliseconds signal_after{0};
};

struct RunResult {
    int exit_status = -1;  // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, or 0
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

RunResult run_binary(const RunRequest& request);

// An indexed PNG as read back: 320 x 200 pixels and the palette's 8-bit colours.
struct IndexedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette_rgb;  // 3 bytes per entry
    bool indexed = false;
    int bit_depth = 0;
};

// Reads a PNG file; false when it is not a readable PNG.
bool read_png(const std::filesystem::path& path, IndexedImage& image);

// Whether an image's palette is the program's palette as the display shows it: each 6-bit value
// v as v << 2 | v >> 4. Names the first entry that differs.
::testing::AssertionResult has_shown_palette(const IndexedImage& image, const Palette& palette);

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path);

// How many entries a folder holds (0 when it does not exist).
int count_files(const std::filesystem::path& folder);

}  // namespace relief::testing

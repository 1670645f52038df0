#pragma once
// The three programs as rows of one table, for the tests that run each of them the same way (on
// the scripted platform, or as real binaries under the headless host): what they print, what
// they ask the platform for and what they put on the screen.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/platform.h"
#include "core/screen.h"

namespace relief::testing {

struct RateLine {
    const char* before;  // the text before the rate
    const char* after;   // and after it
};

// The run that each row's transcript holds, on the scripted platform: series s runs
// transcript_frames(s) frames (each its own number, so that no rate can stand for another) and
// is ended by the key '1' + s, kTranscriptLastKey answers the final read, and series s is timed
// from tick 100 s to 100 s + 91.
constexpr int transcript_frames(std::size_t series) {
    return 3 - static_cast<int>(series);
}
inline constexpr uint8_t kTranscriptLastKey = 27;

struct ProgramCase {
    const char* name;
    int (*program)(Platform&);
    const char* binary_name;              // the program's executable
    const char* banner;                   // the first banner line
    int dots;                             // progress dots of a whole start-up
    int dots_before_file;                 // dots already shown when "bumpmap.dat" cannot be opened
    PaletteParams palette;                // the program's row
    std::vector<uint16_t> blocks;         // paragraphs of each block, in allocation order
    std::vector<RateLine> series;         // one report line per timed series, in order
    bool presents_band;                   // waits for the retrace and copies a band every frame
    std::vector<std::string> transcript;  // every platform call of the run described above
    // The screen after each frame of a run on relief whose series ran frames[s] frames each,
    // rebuilt from the program's kernels.
    std::vector<Screen> (*expected_screens)(const std::vector<uint8_t>& relief,
                                            const std::vector<int>& frames);
};

inline void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<ProgramCase>& program_cases();

}  // namespace relief::testing

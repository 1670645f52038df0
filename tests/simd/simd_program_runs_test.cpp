// The real programs under the headless host, once per path: RELIEF_SIMD picks the path, the
// captured frames are the same bytes on every path, and a bad value stops the program at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/simd_dispatch.h"
#include "tests/end_to_end/run_binary.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

// Each run goes through run_binary in a fresh temporary folder, with its settings passed as
// environment variables by run_with_simd. One test reads the PNG frames back through
// captured_frames and compares them across the available paths; the other expects a refused value
// to end the run with status 2 and a message on standard error.
struct Program {
    const char* name;
    const char* binary;
    // Each number n makes n + 1 frames, so 39 makes 40; the total has to match kFrames, the number
    // of files captured_frames looks for.
    const char* keys;  // RELIEF_KEYS for 40 frames in all
};

const std::vector<Program>& programs() {
    static const std::vector<Program> list{
        {"relief-one", RELIEF_ONE_BINARY, "39"},
        // Part one's 20 frames on the file's relief, then 20 of part two's moving relief.
        {"relief-two", RELIEF_TWO_BINARY, "19,19"},
        {"relief-three", RELIEF_THREE_BINARY, "39"},
    };
    return list;
}

RunResult run_with_simd(const Program& program, const fs::path& folder, const std::string& simd,
                        const std::string& keys, const fs::path& capture) {
    RunRequest request;
    request.binary = program.binary;
    request.folder = folder;
    request.environment = {
        {"RELIEF_DISPLAY", "none"}, {"RELIEF_SIMD", simd}, {"RELIEF_KEYS", keys}};
    if (!capture.empty())
        request.environment.emplace_back("RELIEF_CAPTURE", capture.string());
    return run_binary(request);
}

// The pixels of every captured frame, in frame order.
std::vector<std::vector<uint8_t>> captured_frames(const fs::path& folder, int count) {
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", i);
        IndexedImage image;
        // A failed read is reported without stopping and an entry is still added, so callers can
        // index the list up to count - 1.
        EXPECT_TRUE(read_png(folder / name, image)) << name;
        frames.push_back(image.pixels);
    }
    return frames;
}

TEST(SimdProgramRuns, EveryPathCapturesTheSameFrames) {
    constexpr int kFrames = 40;
    for (const Program& program : programs()) {
        SCOPED_TRACE(program.name);
        TempFolder folder;
        fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        std::vector<std::vector<uint8_t>> reference;
        for (const SimdTarget& path : available_simd_targets()) {
            SCOPED_TRACE(path.name);
            // Each path captures into a folder of its own, so a frame left by an earlier path
            // cannot stand in for a missing one.
            const fs::path capture = folder.path() / path.name;
            const RunResult run =
                run_with_simd(program, folder.path(), path.name, program.keys, capture);
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.standard_error, "");
            const auto frames = captured_frames(capture, kFrames);
            // Empty only before the first path, whose 40 entries then serve as the reference for
            // the others.
            if (reference.empty()) {
                reference = frames;
                continue;
            }
            for (int i = 0; i < kFrames; ++i)
                EXPECT_TRUE(frames[i] == reference[i]) << "frame " << i;
        }
    }
}

TEST(SimdProgramRuns, BadValuesStopTheProgramWithStatusTwo) {
    std::vector<std::string> bad{"mmx", "avx-2", "scalar,avx2"};
    const std::vector<SimdTarget>& paths = available_simd_targets();
    for (const SimdTarget& target : compiled_simd_targets()) {
        // A target that is compiled in but lacking on this processor has a known name and must
        // still be refused.
        if (std::find(paths.begin(), paths.end(), target) == paths.end())
            bad.push_back(target.name);
    }
    for (const Program& program : programs()) {
        for (const std::string& value : bad) {
            SCOPED_TRACE(std::string(program.name) + " RELIEF_SIMD=" + value);
            TempFolder folder;
            fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
            const RunResult run = run_with_simd(program, folder.path(), value, "0", {});
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_EQ(run.standard_output, "");
            // A backward search from position 0 can match only at the start, so this checks the
            // message's prefix.
            EXPECT_EQ(run.standard_error.rfind("relief: RELIEF_SIMD: ", 0), 0u)
                << run.standard_error;
            EXPECT_NE(run.standard_error.find(value), std::string::npos) << run.standard_error;
        }
    }
}

}  // namespace
}  // namespace relief::testing

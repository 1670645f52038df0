// Each program's binary as a user runs it without a display, one row of the programs' table
// (tests/programs/program_cases.h) each: the bundled relief, scripted keys for every series, and
// the screen captured at every frame against the program's screens rebuilt from its kernels.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette.h"
#include "core/surface.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/programs/program_cases.h"
#include "tests/support/compare_screen.h"
#include "tests/support/files.h"
#include "tests/support/program_text.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

std::string binary_of(const ProgramCase& c) {
    const std::string_view name = c.binary_name;
    if (name == "relief-one")
        return RELIEF_ONE_BINARY;
    if (name == "relief-two")
        return RELIEF_TWO_BINARY;
    return RELIEF_THREE_BINARY;
}

// text as a regular expression that matches it alone.
std::string literal(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Everything the run prints: the start-up and each series' report, its rate whatever the
// machine's pace made it.
std::regex expected_output(const ProgramCase& c) {
    std::string pattern = literal(start_up_text(c.banner)) +
                          literal(std::string(static_cast<std::size_t>(c.dots), '.'));
    for (const RateLine& line : c.series) {
        pattern += literal(line.before) +
                   "([0-9]+\\.[0-9]{6}|not measurable \\(under one timer tick\\))" +
                   literal(line.after);
    }
    return std::regex(pattern);
}

class ProgramHeadless : public ::testing::TestWithParam<ProgramCase> {};

// The key becomes waiting after the given polls of each series, so series s runs polls[s] + 1
// frames: 5, then 4 for ReliefTwo's part two.
TEST_P(ProgramHeadless, RunsScriptedFramesAndCapturesEachOne) {
    const ProgramCase& c = GetParam();
    std::string keys;
    std::vector<int> frames;
    for (std::size_t s = 0; s < c.series.size(); ++s) {
        const int polls = 4 - static_cast<int>(s);
        if (s > 0)
            keys += ',';
        keys += std::to_string(polls);
        frames.push_back(polls + 1);
    }
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = binary_of(c);
    request.folder = folder.path();
    request.environment = {{"RELIEF_DISPLAY", "none"},
                           {"RELIEF_KEYS", keys},
                           {"RELIEF_CAPTURE", (folder.path() / "cap").string()}};
    const RunResult run = run_binary(request);

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_TRUE(std::regex_match(run.standard_output, expected_output(c))) << run.standard_output;

    const auto relief = read_file_bytes(RELIEF_DEFAULT_RELIEF);
    ASSERT_EQ(relief.size(), kSurfaceBytes);
    const std::vector<Screen> expected = c.expected_screens(relief, frames);
    EXPECT_EQ(count_files(folder.path() / "cap"), static_cast<int>(expected.size()));
    Palette palette{};
    build_palette(c.palette, palette);
    for (std::size_t f = 0; f < expected.size(); ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05zu.png", f);
        IndexedImage image;
        ASSERT_TRUE(read_png(folder.path() / "cap" / name, image));
        ASSERT_TRUE(image.indexed);
        ASSERT_EQ(image.bit_depth, 8);
        ASSERT_EQ(image.width, 320u);
        ASSERT_EQ(image.height, 200u);
        EXPECT_TRUE(compare_screen(image.pixels, expected[f]));
        EXPECT_TRUE(has_shown_palette(image, palette));
    }
}

// The shared objects of a run without capture: the C runtime, the C++ runtime unless the
// programs carry it, and the PNG writer with its zlib, which the capture and the terminal's
// graphics frames use. Nothing else: Highway's library (whose static initialiser alone costs more
// than the rest of a start) or the window's SDL and X libraries. The loader names every object it
// maps, dlopen's too, under LD_DEBUG.
TEST_P(ProgramHeadless, LoadsNoLibraryItDoesNotUse) {
    std::set<std::string> allowed = {"libc", "libm", "libpng16", "libz",
                                     // the sanitizers' runtimes, in their build
                                     "libasan", "libubsan"};
    if (!RELIEF_STATIC_CXX_RUNTIME)
        allowed.insert({"libstdc++", "libgcc_s"});
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = binary_of(GetParam());
    request.folder = folder.path();
    request.environment = {{"RELIEF_DISPLAY", "none"}, {"RELIEF_KEYS", "0"}, {"LD_DEBUG", "files"}};
    const RunResult run = run_binary(request);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);

    const std::regex mapped(R"(file=(?:\S*/)?([^/\s]+?)\.so\S* \[\d+\];  generating link map)");
    std::set<std::string> loaded;
    for (auto it =
             std::sregex_iterator(run.standard_error.begin(), run.standard_error.end(), mapped);
         it != std::sregex_iterator(); ++it) {
        loaded.insert((*it)[1].str());
    }
    EXPECT_TRUE(loaded.count("libc") == 1) << run.standard_error;
    for (const std::string& library : loaded)
        EXPECT_TRUE(allowed.count(library) == 1) << library << " is loaded";
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramHeadless, ::testing::ValuesIn(program_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace relief::testing

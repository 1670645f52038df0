// relief-one as a user runs it without a display: relief files it cannot use, bad settings,
// output that cannot be written, signals, and the libraries it loads. Its frames, with the other
// programs', are tests/end_to_end/program_headless_test.cpp's.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/end_to_end/run_binary.h"
#include "tests/support/program_text.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

// Runs the relief-one binary as a child process and checks how it ends and what it writes. Each
// test makes a fresh folder, usually with a bumpmap.dat in it, describes the run with
// headless_request and reads the RunResult. run_relief_one covers plain runs; tests that need a
// closed pipe, /dev/full or a signal change the request first and call run_binary themselves. The
// tests share only the constant kBanner. Expected statuses are 0 for a full run, 1 for failed
// start-up or output, 2 for a refused setting and 128 plus the number for a signal.
const std::string kBanner = start_up_text("ReliefOne - A First Attemp At Bump Mapping\n");

// relief-one under the headless host in folder, with the given settings on top.
RunRequest headless_request(const fs::path& folder,
                            std::vector<std::pair<std::string, std::string>> environment) {
    RunRequest request;
    request.binary = RELIEF_ONE_BINARY;
    request.folder = folder;
    request.environment = std::move(environment);
    // Headless unless the case names a display itself: one value per name, as every
    // environment should hold.
    const bool named =
        std::any_of(request.environment.begin(), request.environment.end(),
                    [](const auto& entry) { return entry.first == "RELIEF_DISPLAY"; });
    // With {RELIEF_KEYS, 0} the program also gets RELIEF_DISPLAY=none; with {RELIEF_DISPLAY, vga}
    // nothing is added, so vga is the value it has to judge.
    if (!named)
        request.environment.emplace_back("RELIEF_DISPLAY", "none");
    return request;
}

RunResult run_relief_one(const fs::path& folder,
                         std::vector<std::pair<std::string, std::string>> environment) {
    return run_binary(headless_request(folder, std::move(environment)));
}

TEST(ReliefOneHeadless, ReliefThatCannotBeOpenedFailsStartUp) {
    struct Case {
        const char* name;
        // Returns void because ASSERT_EQ needs it: a failed assertion leaves only the maker, not
        // the test that called it.
        void (*make)(const fs::path& where);
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}},
        {"a folder", [](const fs::path& where) { fs::create_directory(where); }},
        {"a fifo", [](const fs::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.make(folder.path() / "bumpmap.dat");
        const RunResult run = run_relief_one(folder.path(), {{"RELIEF_KEYS", "0"}});
        // Opening a fifo for reading normally blocks until a writer comes, and none does here. A
        // program stuck there would run into the time limit, which this tells apart from a wrong
        // status.
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 1);
        // The whole output is compared, so this also fixes the two progress dots before the error
        // and the lack of a newline after the last prompt.
        EXPECT_EQ(run.standard_output,
                  kBanner +
                      "..\n   *** error, cannot open texture map resource file\n"
                      "initialization failed. press a key to quit...");
    }
}

TEST(ReliefOneHeadless, ShortAndLongReliefFilesAreAccepted) {
    for (const std::size_t size : {std::size_t{100}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        TempFolder folder;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(folder.path() / "bumpmap.dat", std::ios::binary) << std::string(size, '\x40');
        const RunResult run = run_relief_one(folder.path(), {{"RELIEF_KEYS", "0"}});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_NE(run.standard_output.find("...average frames per second: "), std::string::npos);
    }
}

TEST(ReliefOneHeadless, BadSettingsAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* name;
        const char* value;
        const char* message_part;
    };
    // The capture path lies under /proc, where not even root can create a folder, so that case
    // does not depend on the user running the tests.
    const Case cases[] = {
        {"RELIEF_KEYS", "12,x", "RELIEF_KEYS"},
        {"RELIEF_KEYS", "", "RELIEF_KEYS"},
        {"RELIEF_KEYS", "-3", "RELIEF_KEYS"},
        {"RELIEF_DISPLAY", "vga", "RELIEF_DISPLAY"},
        {"RELIEF_CAPTURE", "/proc/no-such-folder/cap", "RELIEF_CAPTURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        TempFolder folder;
        // A usable relief file is in place, so a failure can only come from the setting and not
        // from a missing bumpmap.dat, which would give status 1.
        fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        const RunResult run = run_relief_one(folder.path(), {{c.name, c.value}});
        EXPECT_EQ(run.exit_status, 2);
        // Not even the banner may appear; this is what shows that the setting was refused first.
        EXPECT_EQ(run.standard_output, "");
        EXPECT_NE(run.standard_error.find(c.message_part), std::string::npos);
    }
}

TEST(ReliefOneHeadless, ClosedOutputPipeEndsTheRunWithSigpipeStatus) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request = headless_request(folder.path(), {{"RELIEF_KEYS", "3"}});
    request.standard_output_closed = true;
    const RunResult run = run_binary(request);
    ASSERT_FALSE(run.timed_out);
    // exit_status is filled in only for a normal exit, so 128 + 13 = 141 means the program exited
    // with that status itself. Had the signal killed it outright, exit_status would be -1 and the
    // number would be in signal.
    EXPECT_EQ(run.exit_status, 128 + SIGPIPE);
}

TEST(ReliefOneHeadless, OutputThatCannotBeWrittenIsAFailedRun) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request = headless_request(folder.path(), {{"RELIEF_KEYS", "3"}});
    // Opening /dev/full works but every write to it fails with ENOSPC, so the error arises from
    // writing and not from setting up the stream.
    request.standard_output_file = "/dev/full";
    const RunResult run = run_binary(request);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.standard_error.find("relief: cannot write the output"), std::string::npos)
        << run.standard_error;
}

// The window host is a module loaded only when a window is wanted: a headless run, even on a
// desktop, never loads SDL or the desktop's libraries (the dynamic loader lists what it loads).
TEST(ReliefOneHeadless, NeverLoadsTheWindowsLibraries) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    // LD_DEBUG=libs makes the glibc loader report its library searches on standard error, those
    // for dlopen included.
    const RunResult run = run_relief_one(
        folder.path(), {{"RELIEF_KEYS", "0"}, {"DISPLAY", ":0"}, {"LD_DEBUG", "libs"}});
    EXPECT_EQ(run.exit_status, 0);
    // Guards the two checks below: with an empty trace they would pass without having looked at
    // anything.
    ASSERT_NE(run.standard_error.find("libpng"), std::string::npos) << "no loader trace to read";
    EXPECT_EQ(run.standard_error.find("libSDL2"), std::string::npos);
    EXPECT_EQ(run.standard_error.find("relief-window"), std::string::npos);
}

TEST(ReliefOneHeadless, TerminationSignalEndsTheRunWithItsStatus) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    // Far more keys than can be used up in the time, so the script cannot end the run before the
    // signal does.
    RunRequest request = headless_request(folder.path(), {{"RELIEF_KEYS", "4000000000"}});
    request.send_signal = SIGTERM;
    request.signal_after = std::chrono::milliseconds(1500);
    const RunResult run = run_binary(request);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 128 + SIGTERM);
    // Only the start is compared, since what follows depends on when the signal lands. substr from
    // 0 is valid even on empty output, so a short run fails here instead of throwing.
    EXPECT_EQ(run.standard_output.substr(0, kBanner.size()), kBanner);
}

}  // namespace
}  // namespace relief::testing

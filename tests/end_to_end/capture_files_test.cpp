// What relief-one leaves on disk, and how it ends, when its files or descriptors are not what
// it expects: a disk that fills up mid-capture, a link, a FIFO or a folder where a frame goes, a
// run refused before it starts, a parent that closed a standard descriptor.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/end_to_end/run_binary.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

// relief-one for four headless frames (three polls, then the key) into folder/capture.
RunRequest four_captured_frames(const TempFolder& folder) {
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    RunRequest request;
    request.binary = RELIEF_ONE_BINARY;
    request.folder = folder.path();
    request.environment = {{"RELIEF_DISPLAY", "none"},
                           {"RELIEF_KEYS", "3"},
                           {"RELIEF_CAPTURE", (folder.path() / "capture").string()}};
    return request;
}

// Sets one setting of the run, in place of the one of that name it has.
void set_setting(RunRequest& request, const std::string& name, const std::string& value) {
    for (auto& [setting, old] : request.environment) {
        if (setting == name) {
            old = value;
            return;
        }
    }
    request.environment.emplace_back(name, value);
}

int lines_in(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CaptureFiles, AFullDiskLeavesNoHalfFrameAndFailsTheRun) {
    TempFolder folder;
    RunRequest request = four_captured_frames(folder);
    // Files past 8 KiB cannot grow, as on a full disk: the first frame breaks off mid-write.
    request.file_size_limit = 8192;
    request.ignored_signals = {SIGXFSZ};
    const RunResult run = run_binary(request);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(count_files(folder.path() / "capture"), 0) << "a partial frame was left behind";
    // One line says why, and libpng does not say it again.
    EXPECT_EQ(run.standard_error.rfind("relief: capture stopped: ", 0), 0u) << run.standard_error;
    EXPECT_EQ(lines_in(run.standard_error), 1) << run.standard_error;
    EXPECT_NE(run.standard_output.find("average frames per second"), std::string::npos);
}

TEST(CaptureFiles, ALinkPlantedAtAFramesNameIsReplacedNotWrittenThrough) {
    TempFolder folder;
    const RunRequest request = four_captured_frames(folder);
    const fs::path victim = folder.path() / "precious.txt";
    std::ofstream(victim) << "precious";
    fs::create_directory(folder.path() / "capture");
    const fs::path planted = folder.path() / "capture" / "frame-00001.png";
    fs::create_symlink(victim, planted);

    const RunResult run = run_binary(request);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(read_file_text(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(planted));
    IndexedImage image;
    EXPECT_TRUE(read_png(planted, image));
    EXPECT_EQ(count_files(folder.path() / "capture"), 4);
}

// A FIFO or a folder where a frame goes is no file to replace: it stays, the capture stops
// there with one line, and the run fails.
TEST(CaptureFiles, AFrameNameTakenByAnythingButAFileOrLinkStopsTheCapture) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& where) { fs::create_directory(where); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const RunRequest request = four_captured_frames(folder);
        fs::create_directory(folder.path() / "capture");
        const fs::path taken = folder.path() / "capture" / "frame-00001.png";
        c.make(taken);
        const fs::file_type type = fs::symlink_status(taken).type();

        const RunResult run = run_binary(request);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.standard_error,
                  "relief: capture stopped: " + taken.string() + ": not a regular file\n");
        EXPECT_EQ(fs::symlink_status(taken).type(), type);
        EXPECT_TRUE(fs::is_regular_file(folder.path() / "capture" / "frame-00000.png"));
        EXPECT_EQ(count_files(folder.path() / "capture"), 2) << "a temporary file was left";
    }
}

TEST(CaptureFiles, ARunRefusedBeforeItStartsMakesNoCaptureFolder) {
    struct Case {
        const char* name;
        const char* setting;
        const char* value;
    };
    const Case cases[] = {
        // The runs have no terminal, so the terminal host cannot run; "vga" is no host.
        {"no terminal", "RELIEF_DISPLAY", "terminal"},
        {"no such host", "RELIEF_DISPLAY", "vga"},
        {"a frame stream that is not open", "RELIEF_FRAME_FD", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        RunRequest request = four_captured_frames(folder);
        set_setting(request, c.setting, c.value);
        const RunResult run = run_binary(request);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(lines_in(run.standard_error), 1) << run.standard_error;
        EXPECT_FALSE(fs::exists(folder.path() / "capture"));
    }
}

TEST(CaptureFiles, AFrameStreamOnAStandardDescriptorIsRefusedBeforeAnyFrame) {
    for (const char* fd : {"0", "1", "2"}) {
        SCOPED_TRACE(fd);
        TempFolder folder;
        RunRequest request = four_captured_frames(folder);
        set_setting(request, "RELIEF_FRAME_FD", fd);
        const RunResult run = run_binary(request);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.standard_output, "");
        EXPECT_EQ(
            run.standard_error.rfind(
                std::string("relief: RELIEF_FRAME_FD: descriptor ") + fd + " is standard ", 0),
            0u)
            << run.standard_error;
        EXPECT_EQ(lines_in(run.standard_error), 1);
    }
}

TEST(CaptureFiles, ClosedStandardDescriptorsNeverReceiveFrames) {
    const std::vector<std::vector<int>> closed = {{0}, {1}, {2}, {0, 1, 2}};
    for (const std::vector<int>& descriptors : closed) {
        SCOPED_TRACE(::testing::PrintToString(descriptors));
        TempFolder folder;
        RunRequest request = four_captured_frames(folder);
        request.closed_descriptors = descriptors;
        const RunResult run = run_binary(request);
        // The text has nowhere to go and is dropped; the run itself is whole.
        EXPECT_EQ(run.exit_status, 0);
        for (int frame = 0; frame < 4; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05d.png", frame);
            IndexedImage image;
            EXPECT_TRUE(read_png(folder.path() / "capture" / name, image)) << name;
        }
    }
}

}  // namespace
}  // namespace relief::testing

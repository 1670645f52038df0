// relief record: the length and keys of a recording, what it refuses before running anything,
// and that a failure or a signal leaves neither a half file nor a temporary one.

#include "cli/record_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "cli/record_progress.h"
#include "tests/cli/decoded_video.h"
#include "tests/cli/gif_frames.h"
#include "tests/cli/hostile_pictures.h"
#include "tests/cli/relief_command.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

using cli::RecordRequest;

// Tests the record command on two levels. The rules for length, key script, output format and
// progress text are called directly as functions, with request() filling the RecordRequest that a
// case needs. The rest starts the real command through run_relief in a fresh TempFolder and judges
// it from outside: exit status or signal, the text on both streams, and the number of entries left
// in the user's folder and in TMPDIR. Successful recordings are decoded again, and a GIF is
// compared picture by picture with the PNG frames that the program's own binary captures when run
// directly.
RecordRequest request(std::optional<uint32_t> frames, std::optional<double> seconds,
                      std::string keys) {
    RecordRequest r;
    r.frames = frames;
    r.seconds = seconds;
    r.keys = std::move(keys);
    return r;
}

// Pins which input decides the length: a frame count is taken as it is, seconds are turned into
// refreshes, keys alone leave the length open, and with none of them a fixed default applies.
TEST(RecordLength, FramesSecondsAndKeysGiveTheRefreshesAndTheScript) {
    struct Case {
        RecordRequest request;
        // Without a value the recording has no length of its own and runs until the program ends.
        std::optional<uint32_t> refreshes;
        // The script handed to the program. Its closing 4294967295, the largest uint32_t, is a
        // frame that none of these recordings reaches, so the program cannot end before the
        // recording does.
        const char* keys;
    };
    // Seconds are multiplied by the display's rate and rounded: 2 s give 140.17 and so 140, while
    // 0.001 s gives 0.07, which is raised to 1. The default of 350 refreshes is just under 5 s.
    const Case cases[] = {
        {request(3, {}, ""), 3, "4294967295"},
        // 4 s of 70.086 Hz are 280.35 refreshes; a sliver of a second is still one.
        {request({}, 4.0, ""), 280, "4294967295"},
        {request({}, 0.001, ""), 1, "4294967295"},
        // With keys alone the program's own end ends the recording.
        {request({}, {}, "120,40"), std::nullopt, "120,40"},
        // With a length the recording lasts that long, whatever the keys.
        {request({}, 2.0, "10"), 140, "10,4294967295"},
        {request({}, {}, ""), 350, "4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(cli::refreshes_to_record(c.request), c.refreshes);
        EXPECT_EQ(cli::recording_keys(c.request), c.keys);
    }
    // The letter case of the extension does not matter, and just the last one counts: b.gif.png is
    // a png, which is no recording format. A bare "gif" is a name without an extension.
    EXPECT_EQ(cli::recording_format("a/b.GIF"), cli::RecordingFormat::Gif);
    EXPECT_EQ(cli::recording_format("b.Mp4"), cli::RecordingFormat::Mp4);
    EXPECT_EQ(cli::recording_format("b.webm"), cli::RecordingFormat::WebM);
    EXPECT_EQ(cli::recording_format("b.gif.png"), std::nullopt);
    EXPECT_EQ(cli::recording_format("gif"), std::nullopt);
}

// The bar has 24 cells, filled in proportion to the refreshes done: 4 of 280 is a third of a cell
// and shows none, 140 of 280 shows 12.
TEST(RecordProgress, TheBarTheCountAndTheTimeLeft) {
    // Too early to say how long; half done in 1.5 s leaves 1.5 s, shown whole; done.
    EXPECT_EQ(cli::progress_line(4, 280, 0.2), "recording [........................] 4/280 frames");
    EXPECT_EQ(cli::progress_line(140, 280, 1.5),
              "recording [############............] 140/280 frames, 2 s left");
    // At the full count the time left is dropped from the line, not shown as 0 s.
    EXPECT_EQ(cli::progress_line(280, 280, 3.0),
              "recording [########################] 280/280 frames");
    // Without a known total there is nothing to take a share of, so the line has neither bar nor
    // time left, just the count.
    EXPECT_EQ(cli::progress_line(75, std::nullopt, 1.0), "recording: 75 frames");
    EXPECT_EQ(cli::progress_line(1, std::nullopt, 0.0), "recording: 1 frame");
    EXPECT_EQ(cli::counted(1, "refresh", "refreshes"), "1 refresh");
    // Zero takes the plural; the singular is for exactly 1.
    EXPECT_EQ(cli::counted(0, "picture", "pictures"), "0 pictures");
}

// The cases share one folder, which works because each of them must leave it as it found it. A
// case that wrote something would also upset the count of entries in the cases after it.
TEST(ReliefRecord, BadRequestsAreOneLineAndStatusTwoAndWriteNothing) {
    const TempFolder user;
    // The text is 9 bytes long, the number that the case for short.dat looks for. The stream is a
    // temporary, so the file is flushed and closed at the end of the statement, before relief
    // reads it.
    std::ofstream(user.path() / "short.dat") << "too short";
    // The folder, the FIFO and the link all end in .gif, so that they pass the check of the
    // extension and are refused for what they are.
    std::filesystem::create_directory(user.path() / "folder.gif");
    ::mkfifo((user.path() / "fifo.gif").c_str(), 0600);
    // The link leads to an existing regular file and must still be refused, so the check has to
    // look at the link itself and not at its target.
    std::filesystem::create_symlink("short.dat", user.path() / "link.gif");
    {
        const std::vector<uint8_t> hostile = jpeg_overfull_huffman_table();
        std::ofstream(user.path() / "hostile.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(hostile.data()),
                   static_cast<std::streamsize>(hostile.size()));
    }
    struct Case {
        std::vector<std::string> arguments;
        // A part of the expected line, enough to tell this refusal from the others without fixing
        // the whole wording.
        const char* reason;
    };
    // Mistakes in the options, outputs that cannot be written and reliefs that cannot be read all
    // end in the same way, with status 2 and a single line.
    const Case cases[] = {
        {{"record", "one", "-o", "out.png"}, "out.png: the extension says no format"},
        {{"record", "one", "-o", "no/such/folder/out.gif"}, "cannot write no/such/folder/out.gif"},
        {{"record", "one", "-o", "folder.gif"}, "folder.gif: not a regular file"},
        {{"record", "one", "-o", "fifo.gif"}, "fifo.gif: not a regular file"},
        {{"record", "one", "-o", "link.gif"}, "link.gif: not a regular file"},
        {{"record", "one", "-o", "out.gif", "--relief", "short.dat"}, "(9 bytes)"},
        {{"record", "two", "-o", "out.gif", "--relief", "hostile.jpg"},
         "hostile.jpg: truncated or corrupt (Bogus Huffman table definition)"},
        {{"record", "one", "-o", "out.gif", "--frames", "0"}, "--frames"},
        {{"record", "one", "-o", "out.gif", "--frames", "2", "--seconds", "1"}, "excludes"},
        {{"record", "one", "-o", "out.gif", "--seconds", "-1"}, "--seconds"},
        {{"record", "one", "-o", "out.gif", "--seconds", "nan"},
         "--seconds: Value nan is not a number"},
        {{"record", "one", "-o", "out.gif", "--scale", "9"}, "--scale"},
        {{"record", "one"}, "--output is required"},
        {{"record", "four", "-o", "out.gif"}, "four not in {one,two,three,explore}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const CommandResult run = run_relief(user.path(), command(c.arguments));
        EXPECT_EQ(run.result.exit_status, 2);
        const std::string& said = run.result.standard_error;
        // Exactly one newline rules out a usage text or a second message after the reason.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(run.result.standard_output, "");
        EXPECT_EQ(run.left_in_temp, 0);
        // Nothing but what the test put there.
        EXPECT_EQ(count_files(user.path()), 5);
    }
}

// Three ways to fail are covered: the output cannot be written, the recorded program gives up, and
// relief gets a signal. In the first two relief exits with 1. After a signal it must end by that
// very signal, unlike relief run, which exits with 128 plus the number.
TEST(ReliefRecord, AFailureOrASignalLeavesTheOldFileAndNoOther) {
    const TempFolder user;
    std::ofstream(user.path() / "out.gif") << "the old one";
    struct Case {
        const char* name;
        CommandRun run;
        // -1 where a signal ended relief, since there is no exit status then; signal is 0 in the
        // opposite case.
        int status;
        int signal;
        const char* reason;
    };
    // Room for the relief in the private folder, not for the recording; the file size limit
    // is said as a full disk is, whether or not SIGXFSZ was ignored from the start.
    CommandRun full = command({"record", "one", "-o", "out.gif", "--frames", "200"});
    // A relief takes 64000 bytes, which fits under this limit, while a GIF of 200 refreshes has to
    // exceed it for the case to work.
    full.file_size_limit = 100000;
    CommandRun full_ignoring = full;
    // A write beyond the limit raises SIGXFSZ, which by default kills the process; when the signal
    // is ignored the write fails with EFBIG instead. An ignored signal stays ignored across exec,
    // so relief can start in either state and must report the same line in both.
    full_ignoring.ignored_signals = {SIGXFSZ};
    CommandRun refused = command({"record", "two", "-o", "out.gif", "--frames", "5"});
    // relief-two refuses this value and exits with 2. The environment passes through relief to the
    // program, and relief reports the failure with its own status 1, quoting what the program
    // said.
    refused.environment = {{"RELIEF_SIMD", "mmx"}};
    // 1000 s ask for some 70000 refreshes, so that the recording is still going on when the signal
    // arrives. run_relief holds the signal back until the program has a handler for it, for at
    // most 20 s.
    const auto signalled = [](int signal_number) {
        CommandRun run = command({"record", "three", "-o", "out.gif", "--seconds", "1000"});
        run.signal_to_relief = signal_number;
        return run;
    };
    constexpr const char* kFileTooLarge =
        "relief record: out.gif: cannot write a picture: File too large";
    const Case cases[] = {
        {"file size limit", full, 1, 0, kFileTooLarge},
        {"file size limit, SIGXFSZ ignored", full_ignoring, 1, 0, kFileTooLarge},
        {"program refused", refused, 1, 0, "relief-two exited with status 2; it said:\nrelief: "},
        {"SIGINT", signalled(SIGINT), -1, SIGINT, ""},
        {"SIGTERM", signalled(SIGTERM), -1, SIGTERM, ""},
        {"SIGHUP", signalled(SIGHUP), -1, SIGHUP, ""},
        {"SIGQUIT", signalled(SIGQUIT), -1, SIGQUIT, ""},
        {"SIGUSR1", signalled(SIGUSR1), -1, SIGUSR1, ""},
        {"SIGALRM", signalled(SIGALRM), -1, SIGALRM, ""},
        {"SIGXCPU", signalled(SIGXCPU), -1, SIGXCPU, ""},
        {"SIGPIPE", signalled(SIGPIPE), -1, SIGPIPE, ""},
    };
    // All cases run over the same out.gif, so each one also needs the case before it to have left
    // the old file intact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = run_relief(user.path(), c.run);
        EXPECT_EQ(run.result.exit_status, c.status) << run.result.standard_error;
        EXPECT_EQ(run.result.signal, c.signal);
        EXPECT_NE(run.result.standard_error.find(c.reason), std::string::npos)
            << run.result.standard_error;
        EXPECT_EQ(run.left_in_temp, 0);
        // One entry means out.gif alone: a partial recording under some other name beside it would
        // make two.
        EXPECT_EQ(count_files(user.path()), 1);
        EXPECT_EQ(read_file_text(user.path() / "out.gif"), "the old one");
    }
}

// A name can hold any byte: the file takes it as given, and the lines that name it show its
// control bytes escaped, whether the recording is made or fails.
TEST(ReliefRecord, AnOutputNamedWithControlBytesIsSaidEscaped) {
    const std::string name = "\x1b]0;title\x07\x1b[2J.gif";
    // Each control byte appears as four visible characters, a backslash, x and two hex digits; the
    // printable characters between them stay as they are.
    const std::string said = "\\x1b]0;title\\x07\\x1b[2J.gif: ";
    CommandRun made = command({"record", "one", "-o", name, "--frames", "2"});
    CommandRun full = command({"record", "one", "-o", name, "--frames", "200"});
    // The same limit as in the failure test above: two frames fit under it, 200 do not.
    full.file_size_limit = 100000;
    for (const CommandRun* run : {&made, &full}) {
        // A folder for each run, so that the file made by the first cannot be taken for one left
        // by the second.
        const TempFolder user;
        const CommandResult recorded = run_relief(user.path(), *run);
        const bool fits = recorded.result.exit_status == 0;
        // Comparing the addresses tells which run this is: the short one has to succeed and the
        // long one has to fail.
        EXPECT_EQ(fits, run == &made) << recorded.result.standard_error;
        // Success is told on standard output in a line that begins with the file's name, failure
        // on standard error behind the command's name.
        const std::string& line =
            fits ? recorded.result.standard_output : recorded.result.standard_error;
        EXPECT_EQ(line.find(fits ? said : "relief record: " + said), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\x1b'), 0) << line;
        // On disk the name keeps its raw bytes; after the failure no file of that name may exist.
        EXPECT_EQ(std::filesystem::exists(user.path() / name), fits);
    }
}

// round(100 t(n)) for the start of refresh n of the 70.086 Hz display.
int64_t display_centiseconds(int64_t refresh) {
    // Rounds in whole numbers: numerator and denominator are doubled so that half a unit can be
    // added before the division. Refresh 2 starts at 2.85 cs and gives 3, refresh 8 at 11.41 cs
    // gives 11.
    return (200 * refresh * cli::kRefreshTicks + cli::kRefreshRate) / (2 * cli::kRefreshRate);
}

// Records a run, repeats it straight from the binary with frame capture, and compares the two.
// Picture i of the GIF must be frame 2i, and its delay the difference of two rounded start times.
// Rounding errors therefore do not add up: nine refreshes give delays of 3, 3, 3, 2 and 2 cs,
// together the 13 cs at which refresh 9 would start.
TEST(ReliefRecord, TheGifHoldsEverySecondFrameOfADirectRunAtTheDisplaysPace) {
    struct Case {
        const char* program;
        const char* binary;
        std::vector<std::string> options;
        const char* direct_keys;  // the same run straight from the binary
        // Frames count from 0 and each script entry counts anew from the one before: "8" makes 9
        // refreshes, "3,4" makes 4 + 5 = 9, and "2:c,3" makes 3 + 4 = 7.
        uint32_t refreshes;
        unsigned scale;
    };
    const Case cases[] = {
        {"one", RELIEF_ONE_BINARY, {"--frames", "9"}, "8", 9, 1},
        // Across ReliefTwo's two parts, and until the program's own end.
        {"two", RELIEF_TWO_BINARY, {"--keys", "3,4"}, "3,4", 9, 2},
        {"three", RELIEF_THREE_BINARY, {"--frames", "8"}, "7", 8, 1},
        // Split after frame 2, a palette of its own from frame 3 on; Enter after frame 6.
        {"explore", RELIEF_EXPLORE_BINARY, {"--keys", "2:c,3"}, "2:c,3", 7, 1},
        {"one", RELIEF_ONE_BINARY, {"--frames", "1"}, "0", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const TempFolder user;
        std::vector<std::string> arguments = {"record",  c.program, "-o",
                                              "run.gif", "--scale", std::to_string(c.scale)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult recorded = run_relief(user.path(), command(arguments));
        ASSERT_EQ(recorded.result.exit_status, 0) << recorded.result.standard_error;
        EXPECT_EQ(recorded.left_in_temp, 0);
        EXPECT_EQ(count_files(user.path()), 1);
        // Rounded up, because refresh 0 is always shown: 9 refreshes give 5 pictures, 7 give 4 and
        // 1 gives 1.
        const uint32_t pictures = (c.refreshes + 1) / 2;
        const std::string summary =
            "run.gif: " + cli::counted(c.refreshes, "refresh", "refreshes") + " (";
        EXPECT_EQ(recorded.result.standard_output.rfind(summary, 0), 0u)
            << recorded.result.standard_output;
        EXPECT_NE(recorded.result.standard_output.find(
                      ") in " + cli::counted(pictures, "picture", "pictures") + ", "),
                  std::string::npos)
            << recorded.result.standard_output;

        const TempFolder direct;
        // The recording names no relief and so uses the default one. A program run directly reads
        // bumpmap.dat from its own folder, so the same bytes must lie there.
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, direct.path() / "bumpmap.dat");
        RunRequest run;
        run.binary = c.binary;
        run.folder = direct.path();
        run.environment = {{"RELIEF_DISPLAY", "none"},
                           {"RELIEF_KEYS", c.direct_keys},
                           {"RELIEF_CAPTURE", "frames"}};
        ASSERT_EQ(run_binary(run).exit_status, 0);
        std::vector<Screen> expected;
        for (uint32_t n = 0; n < c.refreshes; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05u.png", n);
            IndexedImage image;
            ASSERT_TRUE(read_png(direct.path() / "frames" / name, image)) << name;
            expected.emplace_back();
            // The copy writes into a Screen that already has its size and checks no bounds, so the
            // PNG must not hold more pixels than a Screen.
            std::copy(image.pixels.begin(), image.pixels.end(), expected.back().begin());
        }

        std::string error;
        const std::optional<GifFrames> gif = read_gif_frames(user.path() / "run.gif", error);
        ASSERT_TRUE(gif.has_value()) << error;
        EXPECT_EQ(gif->width, 320 * int(c.scale));
        EXPECT_EQ(gif->height, 240 * int(c.scale));
        // Every second refresh, each shown from its refresh's time to the next one's.
        ASSERT_EQ(gif->pictures.size(), (c.refreshes + 1) / 2);
        for (std::size_t i = 0; i < gif->pictures.size(); ++i) {
            SCOPED_TRACE(i);
            // Compared as a plain truth value, so that a mismatch does not print whole screens of
            // pixels.
            EXPECT_TRUE(gif->pictures[i].screen == expected[2 * i]);
            // With an odd number of refreshes the last picture covers one refresh instead of two:
            // of 9, picture 4 lasts from refresh 8 to 9.
            const uint32_t end = std::min<uint32_t>(c.refreshes, uint32_t(2 * i + 2));
            EXPECT_EQ(gif->pictures[i].delay_cs,
                      display_centiseconds(end) - display_centiseconds(int64_t(2 * i)));
        }
    }
}

// Unlike a GIF, a video keeps each refresh, so the number of pictures equals --frames. The pixels
// are not compared, just the count, the size and the rate.
TEST(ReliefRecord, VideosHoldEveryRefreshAtFourByThree) {
    struct Case {
        const char* file;
        std::vector<std::string> options;
        int frames, width, height;
    };
    const Case cases[] = {
        {"run.mp4", {"--frames", "5", "--scale", "1"}, 5, 320, 240},
        // The default size: the 4:3 picture at 1280 x 960.
        {"run.webm", {"--frames", "3"}, 3, 1280, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TempFolder user;
        std::vector<std::string> arguments = {"record", "three", "-o", c.file};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult recorded = run_relief(user.path(), command(arguments));
        ASSERT_EQ(recorded.result.exit_status, 0) << recorded.result.standard_error;
        EXPECT_EQ(count_files(user.path()), 1);
        const DecodedVideo video = decode_video(user.path() / c.file);
        ASSERT_EQ(video.error, "");
        EXPECT_EQ(int(video.pictures.size()), c.frames);
        EXPECT_EQ(video.width, c.width);
        EXPECT_EQ(video.height, c.height);
        // The rate is stored as a fraction, which av_q2d turns into a double. The tolerance of
        // 0.01 is narrow enough to tell 70.086 from a rate rounded to 70.
        EXPECT_NEAR(av_q2d(video.frame_rate), 70.086, 0.01);
    }
}

}  // namespace
}  // namespace relief::testing

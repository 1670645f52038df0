// "-" for standard input and output: relief import's picture and relief, relief record's
// recording and relief. Standard output gets exactly what the file would hold, a terminal gets
// no binary data, and a full disk or a reader that has gone is status 1 with a reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "tests/cli/decoded_video.h"
#include "tests/cli/relief_command.h"
#include "tests/cli/test_pictures.h"
#include "tests/end_to_end/pty_session.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

using namespace std::chrono_literals;

// The path names the file that becomes the command's standard input, so a case can redirect from a
// real picture, an oversized file or /dev/null. Both parameters are taken by value and moved on,
// so a caller holding a const table row passes copies and keeps its row.
CommandRun with_input(std::vector<std::string> arguments, std::filesystem::path input) {
    CommandRun run = command(std::move(arguments));
    run.standard_input = std::move(input);
    return run;
}

// Runs relief with a pipe as its standard input, fed the bytes by a thread of the test.
CommandResult run_with_piped_input(const std::filesystem::path& folder, CommandRun run,
                                   const std::vector<uint8_t>& bytes) {
    // The fifo gets a folder of its own, so that the command's folder holds just what the test and
    // the command put there.
    const TempFolder pipes;
    run.standard_input = pipes.path() / "fifo";
    ::mkfifo(run.standard_input.c_str(), 0600);
    // Opening a fifo for writing blocks until something opens it for reading, so the bytes must be
    // written on another thread than the one that runs the command. The lambda refers to run and
    // bytes, which both outlive it because the join comes before the return.
    std::thread feeder([&] {
        std::ofstream(run.standard_input, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    });
    CommandResult result = run_relief(folder, run);
    // A std::thread that is still joinable when it is destroyed ends the whole test program
    // through std::terminate, so the join cannot be left out.
    feeder.join();
    return result;
}

// Grain that no PNG compresses: a picture larger than a first read of a pipe takes.
TestPicture grainy_picture(int width, int height) {
    TestPicture picture = pattern_picture(width, height, 3);
    // The fixed start value gives the same grain on every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (uint8_t& sample : picture.samples8) {
        // A linear congruential step, taken modulo 2^32 by unsigned wrap-around. The sample is
        // mixed with the top byte because the low bits of such a generator repeat after short
        // periods, which would give the PNG's compression a pattern to find.
        state = state * 1664525u + 1013904223u;
        sample = static_cast<uint8_t>(sample ^ (state >> 24));
    }
    return picture;
}

// That picture and its relief, in a folder of its own.
struct PictureFolder {
    // The member initialisers run before this body, so the folder exists and the picture is
    // already encoded when p.png is written. The relief comes from a plain file-to-file import and
    // is the reference that streamed runs are compared with. Removing file.dat leaves p.png alone
    // in the folder.
    PictureFolder() {
        write_file_bytes(folder.path() / "p.png", picture);
        const CommandResult imported =
            run_relief(folder.path(), command({"import", "p.png", "-o", "file.dat"}));
        // ASSERT macros cannot be used in a constructor, so a failed import is recorded here
        // without stopping the test.
        EXPECT_EQ(imported.result.exit_status, 0) << imported.result.standard_error;
        relief = read_file_text(folder.path() / "file.dat");
        std::filesystem::remove(folder.path() / "file.dat");
    }
    TempFolder folder;
    std::vector<uint8_t> picture = encode_picture(grainy_picture(320, 240), Format::Png);
    std::string relief;  // the picture's, imported from the file
};

TEST(StandardStreams, ImportReadsStandardInputAndWritesStandardOutputAsFilesWould) {
    PictureFolder user;
    // The raw samples take 320 * 240 * 3 = 230400 bytes, and the grain keeps the encoded file
    // above 64 KiB, the usual capacity of a Linux pipe. An import that took one short read for the
    // whole picture would fail below.
    ASSERT_GT(user.picture.size(), 64u * 1024) << "the pipe is read in several pieces";
    // This stops the test if the reference is missing or cut short; otherwise two empty strings
    // could compare equal further down.
    ASSERT_EQ(user.relief.size(), 64000u);

    const CommandResult piped =
        run_with_piped_input(user.folder.path(), command({"import", "-", "-o", "-"}), user.picture);
    EXPECT_EQ(piped.result.exit_status, 0) << piped.result.standard_error;
    EXPECT_EQ(piped.result.standard_output, user.relief);

    // Redirected from the file, with a preview beside: the preview is written as ever.
    const CommandResult redirected = run_relief(
        user.folder.path(),
        with_input({"import", "-", "--preview", "look.png"}, user.folder.path() / "p.png"));
    EXPECT_EQ(redirected.result.exit_status, 0) << redirected.result.standard_error;
    // The command names no output here, so the relief is expected under the default name,
    // bumpmap.dat.
    EXPECT_EQ(read_file_text(user.folder.path() / "bumpmap.dat"), user.relief);
    EXPECT_TRUE(std::filesystem::is_regular_file(user.folder.path() / "look.png"));

    const CommandResult with_preview = run_relief(
        user.folder.path(), command({"import", "p.png", "-o", "-", "--preview", "b.png"}));
    EXPECT_EQ(with_preview.result.exit_status, 0) << with_preview.result.standard_error;
    EXPECT_EQ(with_preview.result.standard_output, user.relief);
    // The two previews must match byte for byte, although one picture came through standard input
    // and the other from a file, and one relief went to a file and the other to standard output.
    EXPECT_EQ(read_file_text(user.folder.path() / "b.png"),
              read_file_text(user.folder.path() / "look.png"));
    EXPECT_EQ(with_preview.left_in_temp, 0);
}

TEST(StandardStreams, RecordStreamsTheGifAndTheWebmAndReadsItsReliefFromStandardInput) {
    PictureFolder user;
    const std::filesystem::path& folder = user.folder.path();
    const CommandResult to_file = run_relief(
        folder, command({"record", "two", "-o", "file.gif", "--frames", "6", "--relief", "p.png"}));
    ASSERT_EQ(to_file.result.exit_status, 0) << to_file.result.standard_error;

    // The same bytes on standard output, the relief piped in; the closing line on standard
    // error then.
    const CommandResult streamed = run_with_piped_input(
        folder, command({"record", "two", "-o", "-", "--frames", "6", "--relief", "-"}),
        user.picture);
    ASSERT_EQ(streamed.result.exit_status, 0) << streamed.result.standard_error;
    // Comparing whole files works only while a recording with the same arguments gives the same
    // bytes each time; a time stamp in the GIF would break it.
    EXPECT_EQ(streamed.result.standard_output, read_file_text(folder / "file.gif"));
    // With a start position of 0, rfind can match at index 0 and nowhere else, so this checks how
    // the line begins. The rest of the line is left open.
    EXPECT_EQ(streamed.result.standard_error.rfind("standard output: 6 refreshes (0.09 s", 0), 0u)
        << streamed.result.standard_error;
    EXPECT_EQ(streamed.left_in_temp, 0);

    CommandRun webm =
        command({"record", "one", "-o", "-", "--format", "webm", "--frames", "4", "--scale", "1"});
    // Standard output is redirected to a file because decode_video takes a path.
    webm.standard_output = folder / "streamed.webm";
    const CommandResult video = run_relief(folder, webm);
    ASSERT_EQ(video.result.exit_status, 0) << video.result.standard_error;
    const DecodedVideo decoded = decode_video(folder / "streamed.webm");
    EXPECT_EQ(decoded.error, "");
    // One picture for each of the 4 frames asked for: fewer would mean that the stream was cut
    // short, even if the decoder reported no error.
    EXPECT_EQ(decoded.pictures.size(), 4u);
    EXPECT_EQ(decoded.width, 320);
}

TEST(StandardStreams, WhatCannotGoThroughTheStreamsIsRefusedWithStatusTwo) {
    const TempFolder user;
    write_file_bytes(user.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    // Over the input's limit, seen from its size before a byte is read.
    const std::filesystem::path huge = user.path() / "huge.png";
    // resize_file needs a file that exists, so an empty one is created first. Growing it to
    // 1073741825 bytes, one more than 1 GiB, sets the size without any data being written by the
    // test.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, (uintmax_t{1} << 30) + 1);
    struct Case {
        std::vector<std::string> arguments;
        std::filesystem::path input;
        const char* said;
    };
    // In rows where the input does not matter, /dev/null stands in: it gives end of file at once,
    // so a command that reads it by mistake does not hang. It also serves as the empty picture in
    // the rows that expect that message.
    const Case cases[] = {
        {{"import", "p.png", "--preview", "-"},
         "/dev/null",
         "relief import: the preview goes to a file: standard output can take one output, the "
         "relief (-o -)\n"},
        {{"import", "-"}, "/dev/null", "relief import: standard input: the file is empty\n"},
        {{"import", "-"}, huge, "relief import: standard input: too large (over 1 GiB)\n"},
        // Standard input redirected from the output: the import would replace its picture.
        {{"import", "-", "-o", "p.png"},
         user.path() / "p.png",
         "relief import: p.png: is the picture itself; the import would replace it\n"},
        {{"record", "one", "-o", "-", "--format", "mp4"},
         "/dev/null",
         "relief record: an MP4 cannot go to standard output: its index is written after the "
         "frames, into a file; a WebM or a GIF can (--format webm or gif)\n"},
        {{"record", "one", "-o", "x.gif", "--format", "webm"},
         "/dev/null",
         "relief record: x.gif: the extension names another format than --format\n"},
        {{"record", "one", "-o", "x", "--frames", "1"},
         "/dev/null",
         "relief record: x: the extension says no format relief records (.gif, .mp4 or .webm; "
         "or --format)\n"},
        {{"record", "one", "-o", "x.gif", "--relief", "-"},
         "/dev/null",
         "relief record: standard input: the file is empty\n"},
        {{"run", "one", "--relief", "-"},
         user.path() / "p.png",
         "relief run: --relief -: standard input is the program's keyboard; name the relief's "
         "file\n"},
    };
    for (const Case& c : cases) {
        // The expected message is different in each row, so it tells which case failed.
        SCOPED_TRACE(c.said);
        const CommandResult run = run_relief(user.path(), with_input(c.arguments, c.input));
        EXPECT_EQ(run.result.exit_status, 2);
        // The whole of standard error is compared, so an extra warning or a second message fails
        // the case as well.
        EXPECT_EQ(run.result.standard_error, c.said);
        EXPECT_EQ(run.result.standard_output, "");
        // The two files are p.png and huge.png. A refused command must not leave even an empty
        // x.gif, x or bumpmap.dat, which would make it three.
        EXPECT_EQ(count_files(user.path()), 2);
        EXPECT_EQ(run.left_in_temp, 0);
    }
}

TEST(StandardStreams, AStandardOutputThatCannotTakeTheDataIsStatusOneWithAReason) {
    const TempFolder user;
    write_file_bytes(user.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    struct Case {
        std::vector<std::string> arguments;
        FailingOutput output;
        const char* said;
    };
    const Case cases[] = {
        {{"import", "p.png", "-o", "-"},
         FailingOutput::FullDisk,
         "relief import: cannot write to standard output: No space left on device\n"},
        {{"import", "p.png", "-o", "-", "--preview", "look.png"},
         FailingOutput::ClosedPipe,
         "relief import: cannot write to standard output: Broken pipe\n"},
        {{"record", "one", "-o", "-", "--frames", "40"},
         FailingOutput::FullDisk,
         "relief record: standard output: cannot write a picture: No space left on device\n"},
        {{"record", "one", "-o", "-", "--format", "webm", "--frames", "40"},
         FailingOutput::ClosedPipe,
         "relief record: standard output: cannot write: Broken pipe\n"},
    };
    // The rows share one folder, so each case relies on the one before having left nothing behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const CommandResult result =
            run_relief(user.path(), writing_into(command(c.arguments), c.output));
        EXPECT_EQ(result.result.exit_status, 1);
        // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process.
        // No signal together with status 1 shows that the command outlived it and reported the
        // failed write itself.
        EXPECT_EQ(result.result.signal, 0);
        EXPECT_EQ(result.result.standard_error, c.said);
        // Nothing but the picture: the preview is not put in place either.
        EXPECT_EQ(count_files(user.path()), 1);
        EXPECT_EQ(result.left_in_temp, 0);
    }
}

TEST(StandardStreams, ATerminalGetsNoBinaryDataAndGivesNoPicture) {
    const TempFolder user;
    write_file_bytes(user.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"import", "p.png", "-o", "-"},
         "relief import: standard output is a terminal, which binary data would garble: "
         "redirect or pipe it, or name a file"},
        {{"record", "one", "-o", "-"},
         "relief record: standard output is a terminal, which binary data would garble: "
         "redirect or pipe it, or name a file"},
        {{"import", "-"},
         "relief import: standard input is a terminal: give the file, or redirect or pipe it in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Each case opens a new terminal, so text from an earlier command cannot satisfy the
        // search below.
        PtySession terminal;
        std::string error;
        ASSERT_TRUE(terminal.open(80, 24, error)) << error;
        terminal.start(RELIEF_BINARY, user.path(), {}, {}, c.arguments);
        // The limit matters for the import from standard input: if it did read the terminal, it
        // would wait for typing that never comes.
        const RunResult result = terminal.wait(20s);
        EXPECT_EQ(result.exit_status, 2);
        // The text is searched for rather than compared whole, because a terminal shows standard
        // output and standard error in one stream and normally turns a newline into a carriage
        // return and a newline. For that reason the messages in the table have no newline at their
        // end.
        EXPECT_NE(terminal.output().find(c.said), std::string::npos) << terminal.output();
        EXPECT_EQ(count_files(user.path()), 1);
    }
}

}  // namespace
}  // namespace relief::testing

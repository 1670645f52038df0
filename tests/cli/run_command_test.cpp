// relief run: the program on a relief file, a picture or the default relief gives the frames of
// a direct run on the same bytes; its status and signals come through; the private folder goes.

#include "cli/run_command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <fstream>
#include <map>

#include "cli/import/import_core.h"
#include "tests/cli/hostile_pictures.h"
#include "tests/cli/relief_command.h"
#include "tests/cli/test_pictures.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

using namespace std::chrono_literals;

// Checks relief run and relief explore against the programs themselves. A direct run, built by
// program_run and started with run_binary, gets its relief as bumpmap.dat in its own folder; the
// command's run goes through run_relief, and frames_in reads the captures of both for comparison.
// Further tests cover where captures land, how statuses and signals come through, what is refused
// before a program starts, and the help and version texts. Each test works in temporary folders of
// its own and shares just the constant table kPrograms, so the tests can run in any order or side
// by side.
RunRequest program_run(const char* binary, const std::filesystem::path& folder,
                       std::vector<std::string> arguments, Settings environment = {}) {
    RunRequest request;
    request.binary = binary;
    request.folder = folder;
    request.arguments = std::move(arguments);
    request.environment = std::move(environment);
    return request;
}

// Reads frame-00000.png, frame-00001.png and so on, and stops at the first that is missing or
// unreadable. A folder that does not exist gives an empty list, and two empty lists are equal, so
// a test that compares two captures must also check how many frames it expects.
std::vector<std::vector<uint8_t>> frames_in(const std::filesystem::path& folder) {
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 0;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", n);
        IndexedImage image;
        if (!read_png(folder / name, image))
            return frames;
        frames.push_back(image.pixels);
    }
}

// What the tests need to start a program in both ways: its word on the relief command line, and
// the path of its binary for a direct run.
struct Program {
    const char* name;
    const char* binary;
    // A short script that ends the program by itself. "2" ends it after frames 0 to 2; two has two
    // parts and needs an entry for each, so "1,2" gives 2 + 3 frames.
    const char* keys;
};
const Program kPrograms[] = {
    {"one", RELIEF_ONE_BINARY, "2"},
    {"two", RELIEF_TWO_BINARY, "1,2"},
    {"three", RELIEF_THREE_BINARY, "2"},
};

// One test a program, so that their runs (each with the program's own half-second pause) go on
// side by side.
class ReliefRunOfEachProgram : public ::testing::TestWithParam<Program> {};

// For each kind of source the test works out which 64000 bytes the program ought to receive,
// writes them as bumpmap.dat for a direct run, and expects the same frames from the command. A
// wrong conversion, a wrong file or a lost option would all show up as different pixels.
TEST_P(ReliefRunOfEachProgram, FramesEqualADirectRunOnTheSameBytes) {
    const Program& program = GetParam();
    const TempFolder user;
    // A relief file, a picture (imported with the default options), and the default relief.
    std::vector<uint8_t> heights(kSurfaceBytes);
    // Column times row, modulo 251 to stay within a byte: column 100 in row 3 gives 300 and so 49.
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = static_cast<uint8_t>((i % 320) * (i / 320) % 251);
    write_file_bytes(user.path() / "mine.dat", heights);
    // A relief whose first 18 bytes are a TGA header of 64 x 48 at 24 bits (its heights as
    // they come): stb_image took such reliefs for pictures.
    std::vector<uint8_t> tga_like = heights;
    const uint8_t tga_header[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 48, 0, 24, 0};
    // Overwrites the first 18 heights and leaves the size at 64000, so the file is still a relief
    // and must reach the program byte for byte.
    std::copy(std::begin(tga_header), std::end(tga_header), tga_like.begin());
    write_file_bytes(user.path() / "tga-like.dat", tga_like);
    const TestPicture picture = pattern_picture(80, 60, 3);
    // PNG loses nothing, so the luma computed below from the picture in memory is also that of the
    // file relief reads.
    write_file_bytes(user.path() / "photo.png", encode_picture(picture, Format::Png));
    const cli::Relief imported =
        cli::import_luma(cli::picture_luma(picture.view()), 80, 60, cli::ImportOptions{});
    // The import's own options reach a picture given as the relief.
    cli::ImportOptions options;
    // These four settings mirror the flags of the "picture with import options" source below;
    // change the two together, or the expected bytes no longer belong to the command line.
    options.fit = cli::Fit::Contain;
    options.invert = true;
    options.levels = cli::Levels::None;
    options.blur = 1.5;
    const cli::Relief imported_with_options =
        cli::import_luma(cli::picture_luma(picture.view()), 80, 60, options);
    struct Source {
        const char* name;
        std::vector<std::string> option;
        // The relief as the program should see it, after any import; the direct run gets exactly
        // these bytes.
        std::vector<uint8_t> bytes;
    };
    const Source sources[] = {
        {"relief file", {"--relief", "mine.dat"}, heights},
        {"relief file that starts like a TGA", {"--relief", "tga-like.dat"}, tga_like},
        {"picture", {"--relief", "photo.png"}, {imported.begin(), imported.end()}},
        {"picture with import options",
         {"--relief", "photo.png", "--fit", "contain", "--invert", "--levels", "none", "--blur",
          "1.5"},
         {imported_with_options.begin(), imported_with_options.end()}},
        {"default relief", {}, read_file_bytes(RELIEF_DEFAULT_RELIEF)},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(std::string(program.name) + " on the " + source.name);
        // All sources capture into the same folder. Frames left from the source before could be
        // read as this run's own.
        std::filesystem::remove_all(user.path() / "frames");
        // The capture folder is given relative to the user's folder, although relief starts the
        // program in a private one; the frames are looked for in the user's folder below.
        std::vector<std::string> arguments = {"run",    program.name, "--display", "none",
                                              "--keys", program.keys, "--capture", "frames"};
        arguments.insert(arguments.end(), source.option.begin(), source.option.end());
        const CommandResult via = run_relief(user.path(), command(arguments));
        ASSERT_EQ(via.result.exit_status, 0) << via.result.standard_error;
        // The private folder that held the program's bumpmap.dat lies under TMPDIR and must be
        // gone once relief has ended.
        EXPECT_EQ(via.left_in_temp, 0);

        const TempFolder direct;
        write_file_bytes(direct.path() / "bumpmap.dat", source.bytes);
        const RunResult run = run_binary(program_run(program.binary, direct.path(), {},
                                                     {{"RELIEF_DISPLAY", "none"},
                                                      {"RELIEF_KEYS", program.keys},
                                                      {"RELIEF_CAPTURE", "frames"}}));
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        const auto expected = frames_in(direct.path() / "frames");
        // Keeps the comparison from passing on two empty lists. Three is what the shortest
        // scripts, those of one and three, produce.
        ASSERT_GE(expected.size(), 3u);
        EXPECT_TRUE(frames_in(user.path() / "frames") == expected);
    }
}

// Names each instance after its program. GoogleTest accepts only letters, digits and underscores
// here and wants the names unique, which a new entry in kPrograms has to respect.
INSTANTIATE_TEST_SUITE_P(Programs, ReliefRunOfEachProgram, ::testing::ValuesIn(kPrograms),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The program runs in a folder of its own: every folder it writes to is the user's.
TEST(ReliefRun, CapturesAndScreenshotsLandInTheCallersFolder) {
    // Tested twice over: first with a real run whose relative capture folder must appear in the
    // user's folder, then on settings_of alone, which shows the exact variables handed to the
    // program.
    const TempFolder user;
    CommandRun run = command({"run", "one", "--display", "none", "--keys", "5"});
    run.environment = {{"RELIEF_CAPTURE", "caps"}};
    const CommandResult captured = run_relief(user.path(), run);
    ASSERT_EQ(captured.result.exit_status, 0) << captured.result.standard_error;
    // A key at frame 5 ends the run after frames 0 to 5, which makes six.
    EXPECT_EQ(frames_in(user.path() / "caps").size(), 6u);

    // settings_of is called inside the test's own process, so relative folders are completed with
    // the folder the test runs in.
    const std::filesystem::path here = std::filesystem::current_path();
    struct Case {
        std::map<std::string, std::string> environment;
        // An empty path stands for a command line without --capture.
        std::filesystem::path capture_option;
        Settings expected;  // the capture and screenshot settings, in that order
    };
    // With nothing set, screenshots still go to the caller's folder while no capture is asked for.
    // Relative folders are made absolute, absolute ones are kept, and the capture option wins over
    // RELIEF_CAPTURE.
    const Case cases[] = {
        {{}, {}, {{"RELIEF_SCREENSHOTS", here.string()}}},
        {{{"RELIEF_SCREENSHOTS", "shots"}, {"RELIEF_CAPTURE", "caps"}},
         {},
         {{"RELIEF_CAPTURE", (here / "caps").string()},
          {"RELIEF_SCREENSHOTS", (here / "shots").string()}}},
        {{{"RELIEF_SCREENSHOTS", "/elsewhere"}, {"RELIEF_CAPTURE", "caps"}},
         "frames",
         {{"RELIEF_CAPTURE", (here / "frames").string()}, {"RELIEF_SCREENSHOTS", "/elsewhere"}}},
        // Left empty, for the program to refuse by name.
        {{{"RELIEF_CAPTURE", ""}, {"RELIEF_SCREENSHOTS", ""}},
         {},
         {{"RELIEF_CAPTURE", ""}, {"RELIEF_SCREENSHOTS", ""}}},
    };
    for (const Case& c : cases) {
        cli::RunRequest request;
        request.program = "one";
        request.capture = c.capture_option;
        // Takes the place of the real environment and answers as getenv does, with nullptr for a
        // variable that is not set. That keeps an unset variable apart from one set to nothing,
        // which the last case needs.
        const Settings settings = cli::settings_of(request, [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        // Settings are compared as a sequence, so the order of the variables counts as well as
        // their values.
        EXPECT_EQ(settings, c.expected);
    }
}

// relief explore runs the explorer as relief run runs the programs; the scripts set by hand
// (keys, pointer, capture) reach it.
TEST(ReliefExplore, FramesEqualADirectRunOfTheExplorerOnTheSameBytes) {
    const TempFolder user;
    std::vector<uint8_t> heights(kSurfaceBytes);
    // A slope in both directions that wraps around at 256: column 40 in row 0 gives 280, stored as
    // 24.
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = static_cast<uint8_t>((i % 320) * 7 + (i / 320) * 3);
    write_file_bytes(user.path() / "mine.dat", heights);
    // A capture set by hand is taken from the program's folder: it is given whole.
    const Settings script{{"RELIEF_KEYS", "1:2,1:c,1:d,1:v,1"},
                          {"RELIEF_POINTER", "100,50@0;none@4;319,199@6"}};
    for (const bool own_relief : {true, false}) {
        SCOPED_TRACE(own_relief ? "a relief file" : "the default relief");
        // The second pass must not find frames that the first one captured.
        std::filesystem::remove_all(user.path() / "frames");
        std::vector<std::string> arguments = {"explore", "--display", "none"};
        if (own_relief)
            arguments.insert(arguments.end(), {"--relief", "mine.dat"});
        CommandRun run = command(arguments);
        run.environment = script;
        run.environment.emplace_back("RELIEF_CAPTURE", (user.path() / "frames").string());
        const CommandResult via = run_relief(user.path(), run);
        ASSERT_EQ(via.result.exit_status, 0) << via.result.standard_error;
        EXPECT_EQ(via.left_in_temp, 0);
        // What the explorer prints has to come through relief to the user's standard output.
        EXPECT_NE(via.result.standard_output.find("ReliefExplore - "), std::string::npos);

        const TempFolder direct;
        write_file_bytes(direct.path() / "bumpmap.dat",
                         own_relief ? heights : read_file_bytes(RELIEF_DEFAULT_RELIEF));
        // The direct run has no command line to set these, so the display is given as a variable.
        // The capture folder can be relative here, because the explorer works in the folder the
        // test looks into.
        Settings environment = script;
        environment.emplace_back("RELIEF_DISPLAY", "none");
        environment.emplace_back("RELIEF_CAPTURE", "frames");
        const RunResult run_direct =
            run_binary(program_run(RELIEF_EXPLORE_BINARY, direct.path(), {}, environment));
        ASSERT_EQ(run_direct.exit_status, 0) << run_direct.standard_error;
        const auto expected = frames_in(direct.path() / "frames");
        // Each of the five script entries falls on frame 1 counted from the entry before, so each
        // takes two frames: 5 x 2 = 10.
        ASSERT_EQ(expected.size(), 10u);  // a key every second frame, Enter the fifth
        EXPECT_TRUE(frames_in(user.path() / "frames") == expected);
    }
}

// Covers four endings of the program: a failure of its own, a signal passed on by relief, a kill
// from outside, and in each of them the removal of the private folder.
TEST(ReliefRun, TheProgramsStatusAndSignalAreReliefs) {
    const TempFolder user;
    // A key at frame 99999999 would come after some 16 days at the display's rate, so this run
    // ends only through a signal.
    const std::vector<std::string> long_run = {"run",  "one",    "--display",
                                               "none", "--keys", "99999999"};
    // The report cannot be written: the program's status 1.
    CommandRun full_run = command({"run", "two", "--display", "none", "--keys", "1,1"});
    // Each write to /dev/full fails with "No space left on device", as on a full disk. The script
    // is short, so the program soon comes to the report it cannot write.
    full_run.standard_output = "/dev/full";
    const CommandResult full = run_relief(user.path(), full_run);
    EXPECT_EQ(full.result.exit_status, 1) << full.result.standard_error;
    EXPECT_EQ(full.left_in_temp, 0);
    // Every exit signal to relief reaches the program, which ends with 128 + the signal, and
    // relief with it: none leaves the program running or its folder behind.
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXFSZ}) {
        SCOPED_TRACE(::strsignal(signal_number));
        CommandRun signalled_run = command(long_run);
        // run_relief first waits until the program has a handler for this signal. Sent earlier, it
        // could arrive before there is a program to pass it on to.
        signalled_run.signal_to_relief = signal_number;
        const CommandResult signalled = run_relief(user.path(), signalled_run);
        // SIGTERM, number 15, gives 143. relief exits with this status and does not die by the
        // signal, as relief record does.
        EXPECT_EQ(signalled.result.exit_status, 128 + signal_number)
            << signalled.result.standard_error;
        EXPECT_EQ(signalled.left_in_temp, 0);
    }
    // A program killed by a signal ends relief by the same signal.
    CommandRun kill_run = command(long_run);
    // SIGKILL cannot be caught, so here the program has no chance to turn it into a status. It is
    // sent to the program and not to relief, which lives on to clean up and then ends by the same
    // signal.
    kill_run.kill_the_program = true;
    const CommandResult killed = run_relief(user.path(), kill_run);
    EXPECT_EQ(killed.result.signal, SIGKILL);
    EXPECT_EQ(killed.left_in_temp, 0);
}

// Each refusal is a single line that starts with the command it comes from, with status 2 and no
// private folder left.
TEST(ReliefRun, ABadReliefOrProgramIsOneLineAndStatusTwoBeforeAnythingRuns) {
    const TempFolder user;
    // One byte less than a relief, to show that the size must match exactly.
    write_file_bytes(user.path() / "short.dat", std::vector<uint8_t>(63999, 1));
    // The signature of a PNG and the start of its first chunk, where the file breaks off: enough
    // to be known as a picture, too little to be read as one.
    write_file_bytes(user.path() / "broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                                  0, 13, 'I', 'H', 'D', 'R'});
    // 64000 bytes with a PNG's magic bytes: a picture, and a broken one.
    std::vector<uint8_t> png_like(kSurfaceBytes, 7);
    const uint8_t png_magic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size alone would make this a relief. The PNG signature takes precedence, so the file is
    // refused as a broken picture, while the relief that merely resembles a TGA in the test above
    // is accepted.
    std::copy(std::begin(png_magic), std::end(png_magic), png_like.begin());
    write_file_bytes(user.path() / "png-like.dat", png_like);
    write_file_bytes(user.path() / "hostile.jpg", jpeg_overfull_huffman_table());
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // run and explore are separate commands: explore is no program name for run, and explore
    // itself takes neither a program name nor --keys. The faults of relief files are tried on
    // both, since both accept --relief.
    const Case cases[] = {
        {{"run", "one", "--relief", "short.dat"}, "64000 bytes (63999 bytes)"},
        {{"run", "one", "--relief", "missing.dat"}, "missing.dat: No such file or directory"},
        {{"run", "two", "--relief", "broken.png"}, "broken.png: "},
        {{"run", "two", "--relief", "png-like.dat"}, "png-like.dat: corrupt or truncated"},
        {{"run", "three", "--relief", "hostile.jpg"}, "hostile.jpg: truncated or corrupt"},
        {{"run", "four"}, "four not in {one,two,three}"},
        {{"run", "one", "--display", "paper"}, "paper not in"},
        {{"run", "explore"}, "explore not in {one,two,three}"},
        {{"explore", "--display", "paper"}, "paper not in"},
        {{"explore", "--relief", "short.dat"}, "64000 bytes (63999 bytes)"},
        {{"explore", "--relief", "missing.dat"}, "missing.dat: No such file or directory"},
        {{"explore", "--relief", "broken.png"}, "broken.png: "},
        {{"explore", "one"}, "one"},
        {{"explore", "--keys", "5"}, "--keys"},
        {{"paint"}, "unknown command 'paint'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandResult run = run_relief(user.path(), command(c.arguments));
        EXPECT_EQ(run.result.exit_status, 2);
        EXPECT_EQ(
            std::count(run.result.standard_error.begin(), run.result.standard_error.end(), '\n'), 1)
            << run.result.standard_error;
        EXPECT_NE(run.result.standard_error.find(c.reason), std::string::npos)
            << run.result.standard_error;
        // The line names the command that failed.
        const std::string& word = c.arguments.front();
        // An unknown command cannot be named as the one that failed, so its line starts with
        // relief alone.
        const std::string by = word == "paint" ? "relief: " : "relief " + word + ": ";
        // rfind with position 0 looks at the start of the text only, so the prefix has to open the
        // line and not just occur in it.
        EXPECT_EQ(run.result.standard_error.rfind(by, 0), 0u) << run.result.standard_error;
        EXPECT_EQ(run.result.standard_output, "");
        EXPECT_EQ(run.left_in_temp, 0);
    }
}

// The document must contain each help text word for word. After a change to an option the test
// fails until the document is brought up to date, and the message prints the text to put there.
TEST(ReliefHelp, TheCommandsDocumentShowsTheCurrentHelpOfTheCommand) {
    const TempFolder user;
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                      {"run", "--help"},
                                                      {"explore", "--help"},
                                                      {"record", "--help"},
                                                      {"import", "--help"}}) {
        const CommandResult help = run_relief(user.path(), command(arguments));
        ASSERT_EQ(help.result.exit_status, 0);
        // The document is searched for the whole output as one block, so a different line break or
        // indentation is a mismatch too.
        EXPECT_NE(read_file_text(RELIEF_COMMAND_DOC).find(help.result.standard_output),
                  std::string::npos)
            << "docs/command.md lacks the current output of relief " << arguments.front() << " "
            << (arguments.size() > 1 ? arguments[1] : "") << ":\n"
            << help.result.standard_output;
    }
    const CommandResult version = run_relief(user.path(), command({"--version"}));
    // RELIEF_VERSION is a string literal that the compiler joins to its neighbours, and the output
    // must be this line and nothing more.
    EXPECT_EQ(version.result.standard_output, "relief " RELIEF_VERSION "\n");
}

// The binaries know just two arguments. Either of them answers and exits with 0 before a relief is
// needed; anything else is passed over and the program runs as usual.
TEST(ProgramArguments, HelpAndVersionAnswerWithoutARunAndOtherArgumentsAreIgnored) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const TempFolder empty;  // no bumpmap.dat: a run would fail
        const RunResult help = run_binary(program_run(program.binary, empty.path(), {"--help"}));
        EXPECT_EQ(help.exit_status, 0);
        // The help of a binary also points to the command that runs it, such as "relief run one".
        EXPECT_NE(help.standard_output.find(std::string("relief run ") + program.name),
                  std::string::npos)
            << help.standard_output;
        EXPECT_NE(help.standard_output.find("RELIEF_DISPLAY"), std::string::npos);
        const RunResult version =
            run_binary(program_run(program.binary, empty.path(), {"x", "--version"}));
        EXPECT_EQ(version.exit_status, 0);
        // Builds the name from the program's word by raising its first letter and adding the rest:
        // one becomes "relief-one (ReliefOne)".
        EXPECT_EQ(version.standard_output, std::string("relief-") + program.name + " (Relief" +
                                               char(std::toupper(program.name[0])) +
                                               (program.name + 1) + ") " RELIEF_VERSION "\n");

        const TempFolder folder;
        write_file_bytes(folder.path() / "bumpmap.dat", read_file_bytes(RELIEF_DEFAULT_RELIEF));
        const RunResult ignored =
            run_binary(program_run(program.binary, folder.path(), {"--fast", "-h"},
                                   {{"RELIEF_DISPLAY", "none"}, {"RELIEF_KEYS", "1,1"}}));
        EXPECT_EQ(ignored.exit_status, 0) << ignored.standard_error;
        EXPECT_NE(ignored.standard_output.find("average frames per second"), std::string::npos);
    }
}

// The explorer answers --help with its keys and how relief explore runs it, and --version.
TEST(ProgramArguments, TheExplorerListsItsKeys) {
    // Without a bumpmap.dat a run could not start, so status 0 shows that the answer comes before
    // the relief is read.
    const TempFolder empty;
    const RunResult help = run_binary(program_run(RELIEF_EXPLORE_BINARY, empty.path(), {"--help"}));
    EXPECT_EQ(help.exit_status, 0);
    // The line break right after the name shows that the usage line lists no arguments. The other
    // parts stand for the command that runs the explorer, two rows of the key table and the
    // pointer variable.
    for (const char* part : {"Usage: relief-explore\n", "relief explore [--relief FILE|IMAGE]",
                             "  1 2 3 ", "  Esc Q ", "RELIEF_POINTER"}) {
        EXPECT_NE(help.standard_output.find(part), std::string::npos) << part << " in:\n"
                                                                      << help.standard_output;
    }
    const RunResult version =
        run_binary(program_run(RELIEF_EXPLORE_BINARY, empty.path(), {"--version"}));
    EXPECT_EQ(version.standard_output, "relief-explore (ReliefExplore) " RELIEF_VERSION "\n");
}

}  // namespace
}  // namespace relief::testing

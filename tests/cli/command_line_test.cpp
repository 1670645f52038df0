// relief's command line as people type it: mistyped commands and options named with the nearest
// known word, help asked for in each way, numbers and keys checked before anything runs, help
// wrapped to 80 columns off a terminal, standard output that cannot be written, and the large
// libraries each command loads.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "cli/help_text.h"
#include "cli/nearest_word.h"
#include "cli/option_checks.h"
#include "hosts/keys/key_script.h"
#include "tests/cli/relief_command.h"
#include "tests/cli/test_pictures.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

// Runs the command once per bad line and compares standard error as a whole, so a changed word, a
// second line or a lost newline fails the case.
TEST(CommandLine, BadLinesSayWhatWasWrongWithTheNearestWordAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;  // the whole of standard error
    };
    // The prefix shows how far parsing got: "relief:" while no subcommand is known, "relief
    // record:" and that command's own help after one is. Words close to nothing known, such as
    // paint, --frobnicate and -V, must get no suggestion.
    const Case cases[] = {
        {{"rn", "one"}, "relief: unknown command 'rn'; did you mean 'run'? (see relief --help)\n"},
        {{"imprt", "p.png"},
         "relief: unknown command 'imprt'; did you mean 'import'? (see relief --help)\n"},
        {{"paint"}, "relief: unknown command 'paint' (see relief --help)\n"},
        {{"--frobnicate"}, "relief: unknown option '--frobnicate' (see relief --help)\n"},
        {{"--verison"},
         "relief: unknown option '--verison'; did you mean '--version'? (see relief --help)\n"},
        {{"-V"}, "relief: unknown option '-V' (see relief --help)\n"},
        // A mistyped option is said before the requirement it leaves unmet.
        {{"record", "one", "--outptu", "x.gif"},
         "relief record: unknown option '--outptu'; did you mean '--output'? (see relief record "
         "--help)\n"},
        {{"record", "one", "-o", "x.gif", "--frams=3"},
         "relief record: unknown option '--frams'; did you mean '--frames'? (see relief record "
         "--help)\n"},
        {{"import", "p.png", "--invret"},
         "relief import: unknown option '--invret'; did you mean '--invert'? (see relief import "
         "--help)\n"},
        {{"run", "one", "two"}, "relief run: unexpected argument 'two' (see relief run --help)\n"},
        {{"help", "rn"},
         "relief help: unknown command 'rn'; did you mean 'run'? (see relief help --help)\n"},
        // The hidden command has no help to show.
        {{"help", "completion"},
         "relief help: unknown command 'completion' (see relief help --help)\n"},
        {{}, "relief: A subcommand is required (see relief --help)\n"},
    };
    // One folder serves all the cases, so a file left by one case also fails the count in those
    // after it.
    const TempFolder user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const CommandResult run = run_relief(user.path(), command(c.arguments));
        // Status 2 stands for a line that was not understood; output that cannot be written gives
        // 1, as a later test expects.
        EXPECT_EQ(run.result.exit_status, 2);
        EXPECT_EQ(run.result.standard_error, c.said);
        EXPECT_EQ(run.result.standard_output, "");
        EXPECT_EQ(count_files(user.path()), 0);
    }
}

// Here only part of the message is compared, so the checks below also hold it to a single line.
// The import case names p.png, which this test never writes, yet must complain of --blur: the
// value is checked before the picture is missed.
TEST(CommandLine, NumbersAndKeysAreCheckedAsSuchBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    // Common number parsers accept nan and inf, so both need refusing by name. 2e0 equals 2 but is
    // not written as a whole number, while -1 is one and fails only on its range. 4294967296 is
    // 2^32, one more than 32 unsigned bits hold.
    const Case cases[] = {
        {{"record", "one", "-o", "x.gif", "--seconds", "nan"},
         "--seconds: Value nan is not a number"},
        {{"record", "one", "-o", "x.gif", "--seconds", "inf"},
         "--seconds: Value inf is not a number"},
        {{"record", "one", "-o", "x.gif", "--seconds", "abc"},
         "--seconds: Value abc is not a number"},
        {{"record", "one", "-o", "x.gif", "--seconds", "1s"},
         "--seconds: Value 1s is not a number"},
        {{"record", "one", "-o", "x.gif", "--frames", "abc"},
         "--frames: Value abc is not a number"},
        {{"record", "one", "-o", "x.gif", "--frames", "1.5"},
         "--frames: Value 1.5 is not a whole number"},
        {{"record", "one", "-o", "x.gif", "--scale", "2e0"},
         "--scale: Value 2e0 is not a whole number"},
        {{"record", "one", "-o", "x.gif", "--frames", "-1"}, "--frames: Value -1 not in range"},
        {{"import", "p.png", "--blur", "-inf"}, "--blur: Value -inf is not a number"},
        {{"record", "one", "-o", "x.gif", "--keys", "bad"},
         "--keys: Value bad is not a list of frame counts N, Nx or N:c"},
        {{"record", "one", "-o", "x.gif", "--keys", "10,"},
         "--keys: Value 10, is not a list of frame counts N, Nx or N:c"},
        {{"run", "one", "--keys", "4294967296"},
         "--keys: Value 4294967296 is not a list of frame counts N, Nx or N:c"},
    };
    const TempFolder user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const CommandResult run = run_relief(user.path(), command(c.arguments));
        const std::string& said = run.result.standard_error;
        EXPECT_EQ(run.result.exit_status, 2);
        // Exactly one newline keeps a usage text or a second complaint from slipping in beside the
        // expected words.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(count_files(user.path()), 0);
        EXPECT_EQ(run.left_in_temp, 0);
    }
}

// Compares two verdicts on the same text, not either with a fixed answer. Were they to drift
// apart, a list could pass the option check and then be refused by the program, or the other way
// round.
TEST(CommandLine, TheKeysCheckAgreesWithTheProgramsOwnReading) {
    // The list sits on the edges: the largest 32-bit count and the one after it, empty items
    // before and after a comma, signs and blanks, and key characters from space to ~, the first
    // and last printable ASCII ones, with 0x7f just past them.
    for (const char* keys : {"0",    "120x",   "0,120x,500", "4294967295", "4294967296", "",   ",",
                             "1,",   ",1",     "x",          "1xx",        "-1",         "+1", " 1",
                             "1 ",   "0x10",   "12a",        "9:v",        "0,9: ,3:~",  "9:", ":v",
                             "9:vv", "9:\x7f", "9:\t",       "9x:v"}) {
        SCOPED_TRACE(keys);
        std::string error;
        EXPECT_EQ(cli::is_key_list(keys), parse_key_script(keys, error).has_value());
    }
}

TEST(CommandLine, HelpIsAnsweredInEveryFormAndWrappedToEightyColumns) {
    const TempFolder user;
    // Every call also checks for status 0 and a silent standard error. These are EXPECTs because
    // ASSERT returns without a value, which a lambda returning a string cannot do.
    const auto output_of = [&](std::vector<std::string> arguments) {
        const CommandResult run = run_relief(user.path(), command(std::move(arguments)));
        EXPECT_EQ(run.result.exit_status, 0);
        EXPECT_EQ(run.result.standard_error, "");
        return run.result.standard_output;
    };
    const std::string top = output_of({"--help"});
    // All three forms must give the same bytes, not merely similar help.
    EXPECT_EQ(output_of({"help"}), top);
    EXPECT_EQ(output_of({"-h"}), top);
    for (const char* subcommand : {"run", "record", "import", "help"}) {
        SCOPED_TRACE(subcommand);
        const std::string help = output_of({subcommand, "--help"});
        EXPECT_EQ(output_of({"help", subcommand}), help);
        // The space after the subcommand makes its name match as a whole word.
        EXPECT_NE(help.find(std::string("Usage: relief ") + subcommand + " "), std::string::npos);
        // getline also yields a last line that has no newline, so that one is measured too. size
        // counts bytes, so a character beyond ASCII would count more than once.
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(CommandLine, WrappingKeepsEveryWordAndIndentsUnderTheDescription) {
    const std::string line =
        "  --relief FILE               A relief file (64000 bytes) or a picture, imported on "
        "the fly; default: the installed relief";
    // Later lines start at column 20, left of the description's own start. "imported on the fly;"
    // is 20 characters long and so ends at 40 exactly: the limit itself is allowed.
    EXPECT_EQ(cli::wrap_help(line, 40),
              "  --relief FILE               A relief\n"
              "                    file (64000 bytes)\n"
              "                    or a picture,\n"
              "                    imported on the fly;\n"
              "                    default: the\n"
              "                    installed relief");
    // The first line stops at 19 characters, since " 320" would make 23. Text without an option
    // gets no indent, and the final newline is kept.
    EXPECT_EQ(cli::wrap_help("The programs read a 320 x 200 relief\nshort\n", 20),
              "The programs read a\n320 x 200 relief\nshort\n");
    // A word longer than the room is left whole.
    EXPECT_EQ(cli::wrap_help("a supercalifragilistic b", 10), "a\nsupercalifragilistic\nb");
}

TEST(CommandLine, TheNearestWordIsASlipOfTheFingersOrNothing) {
    const std::vector<std::string> commands = {"run", "record", "import", "help"};
    // rn lacks one letter and recrod has two neighbours swapped; Import differs only in case. x is
    // three edits from run, the shortest command, and gets nothing.
    EXPECT_EQ(cli::nearest_word("rn", commands), "run");
    EXPECT_EQ(cli::nearest_word("recrod", commands), "record");
    EXPECT_EQ(cli::nearest_word("Import", commands), "import");
    EXPECT_EQ(cli::nearest_word("paint", commands), std::nullopt);
    EXPECT_EQ(cli::nearest_word("x", commands), std::nullopt);
    // A swap of neighbouring letters counts as one edit, where plain Levenshtein distance would
    // give 2. kitten to sitting takes two replacements and one insertion.
    EXPECT_EQ(cli::edit_distance("abcd", "acbd"), 1u);
    EXPECT_EQ(cli::edit_distance("", "run"), 3u);
    EXPECT_EQ(cli::edit_distance("kitten", "sitting"), 3u);
}

TEST(CommandLine, AStandardOutputThatCannotBeWrittenIsStatusOneWithAReason) {
    const TempFolder user;
    // The first list spells out its type because the loop's element type is deduced from it; the
    // bare braces after it have none of their own.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                      {"help", "record"},
                                                      {"--version"},
                                                      {"completion", "bash"}}) {
        for (const FailingOutput output : {FailingOutput::FullDisk, FailingOutput::ClosedPipe}) {
            const bool closed = output == FailingOutput::ClosedPipe;
            SCOPED_TRACE(arguments.front() +
                         (closed ? " into a closed pipe" : " into a full disk"));
            const CommandResult result =
                run_relief(user.path(), writing_into(command(arguments), output));
            EXPECT_EQ(result.result.exit_status, 1);
            // Writing to a closed pipe raises SIGPIPE, whose default action ends the process.
            // Signal 0 shows that the command exited by itself, with the error reported as text.
            EXPECT_EQ(result.result.signal, 0);
            EXPECT_EQ(result.result.standard_error,
                      std::string("relief: cannot write to standard output: ") +
                          (closed ? "Broken pipe\n" : "No space left on device\n"));
        }
    }
    // The recording's closing line: the recording is whole and in place all the same.
    const CommandResult recorded = run_relief(
        user.path(), writing_into(command({"record", "one", "-o", "x.gif", "--frames", "1"}),
                                  FailingOutput::FullDisk));
    // Status 1 is about the closing line alone, so a caller cannot conclude from it that no
    // recording was made.
    EXPECT_EQ(recorded.result.exit_status, 1);
    EXPECT_EQ(recorded.result.standard_error,
              "relief record: cannot write to standard output: No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(user.path() / "x.gif"));
}

// libvips, FFmpeg and giflib are loaded by the commands that use them alone: the picture import
// by an import, the encoders by a recording, neither by help, the version or a run on a relief
// file. The loader names every object it maps, dlopen's too, under LD_DEBUG.
TEST(CommandLine, EachCommandLoadsOnlyTheLargeLibrariesItUses) {
    const TempFolder user;
    // Written before the loop because two cases read it: the import and the run with --relief
    // p.png.
    write_file_bytes(user.path() / "p.png",
                     encode_picture(pattern_picture(64, 48, 3), Format::Png));
    struct Case {
        std::vector<std::string> arguments;
        // Compared as an exact set, so a library loaded needlessly fails a case just as a missing
        // one does.
        std::set<std::string> wanted;  // of libvips, libavcodec, libgif
    };
    const Case cases[] = {
        {{"--version"}, {}},
        {{"help", "record"}, {}},
        {{"completion", "bash"}, {}},
        {{"run", "one", "--display", "none", "--keys", "0"}, {}},
        {{"import", "p.png", "-o", "p.dat"}, {"libvips"}},
        {{"run", "one", "--relief", "p.png", "--display", "none", "--keys", "0"}, {"libvips"}},
        {{"record", "one", "-o", "x.gif", "--frames", "1"}, {"libavcodec", "libgif"}},
    };
    // Only "generating link map" lines count, as the loader also names files it merely looks for.
    // The group drops folder and version: file=/usr/lib/libgif.so.7 [0] gives libgif. The two
    // spaces after the semicolon are the loader's own and must stay.
    const std::regex mapped(R"(file=(?:\S*/)?([^/\s]+?)\.so\S* \[\d+\];  generating link map)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        CommandRun run = command(c.arguments);
        run.standard_output = "/dev/null";
        // The loader writes this trace to standard error, so here that text is searched and not
        // expected to be empty.
        run.environment = {{"LD_DEBUG", "files"}};
        const CommandResult result = run_relief(user.path(), run);
        EXPECT_EQ(result.result.exit_status, 0) << result.result.standard_error;
        const std::string& said = result.result.standard_error;
        std::set<std::string> loaded;
        for (auto it = std::sregex_iterator(said.begin(), said.end(), mapped);
             it != std::sregex_iterator(); ++it) {
            const std::string library = (*it)[1].str();
            // Each run maps many other objects, the C library among them; only the three under
            // test are kept, and the set counts a repeated one once.
            if (library == "libvips" || library == "libavcodec" || library == "libgif")
                loaded.insert(library);
        }
        EXPECT_EQ(loaded, c.wanted);
    }
}

}  // namespace
}  // namespace relief::testing

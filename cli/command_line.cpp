/*
 * Defines relief's subcommands with CLI11, parses the line and runs the command it reached. The
 * define_ functions bind options to requests and words that relief_main owns, so these must
 * outlive the parse, and the import's words become enums only after it. Words that nothing took
 * are collected instead of failing the parse, so that relief_main can refuse them with the nearest
 * known word before a command runs. Bad lines go through refuse, with status 2, and help goes
 * through print, wrapped to the terminal.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/help_text.h"
#include "cli/import_command.h"
#include "cli/nearest_word.h"
#include "cli/option_checks.h"
#include "cli/record_command.h"
#include "cli/run_command.h"
#include "cli/shell_completion.h"
#include "cli/standard_output.h"
#include "core/printable_text.h"

namespace relief::cli {

namespace {

// The keys must match the words that the check of --fit accepts, since apply_import_words looks
// them up with at(), which throws on a missing key.
const std::map<std::string, Fit> kFits{
    {"cover", Fit::Cover}, {"contain", Fit::Contain}, {"stretch", Fit::Stretch}};
// Here too the keys must match the check, that of --format; the map is consulted only when that
// option was given.
const std::map<std::string, RecordingFormat> kFormats{
    {"gif", RecordingFormat::Gif}, {"mp4", RecordingFormat::Mp4}, {"webm", RecordingFormat::WebM}};

// The program a subcommand runs, its first positional argument: one of the three, or the
// explorer too where a run of it can be scripted (a recording).
enum class Explorer { Left, Taken };
// The default leaves the explorer out, so "relief run explore" is refused by the check, while
// define_record passes Taken and "relief record explore" is accepted.
void add_program_positional(CLI::App& command, std::string& program,
                            Explorer explorer = Explorer::Left) {
    const std::vector<std::string> programs =
        explorer == Explorer::Taken ? std::vector<std::string>{"one", "two", "three", "explore"}
                                    : std::vector<std::string>{"one", "two", "three"};
    command.add_option("program", program, "Which program")
        ->type_name("PROGRAM")
        ->required()
        ->check(CLI::IsMember(programs));
}

// The help text names --fit, --invert, --levels and --blur, so a command that calls this needs
// add_import_options as well.
void add_relief_option(CLI::App& command, std::filesystem::path& relief) {
    command
        .add_option("--relief", relief,
                    "A relief file (64000 bytes) or a picture, imported on the fly as relief "
                    "import would (--fit, --invert, --levels, --blur); default: the installed "
                    "relief")
        ->type_name("FILE");
}

// The import's words (--fit, --levels), turned into its options once the line is parsed.
struct ImportWords {
    // Used when the option is absent. CLI11 does not run its checks on such a default, so it must
    // be a key of kFits by itself.
    std::string fit = "cover";
    std::string levels = "auto";
};

// How a picture becomes a relief: the same options wherever a picture is taken.
void add_import_options(CLI::App& command, ImportOptions& options, ImportWords& words) {
    // A new way of fitting needs its word both in this check and in kFits.
    command
        .add_option("--fit", words.fit,
                    "Fitting the picture to the 4:3 screen: cover (fill it, cut the overhang), "
                    "contain (all of it, margins at height 0), stretch")
        ->check(CLI::IsMember({"cover", "contain", "stretch"}))
        ->capture_default_str();
    command.add_flag("--invert", options.invert, "Dark is high, light is low");
    command
        .add_option("--levels", words.levels,
                    "auto: the picture's lowest to highest luma become 0..255; none: luma as it is")
        ->check(CLI::IsMember({"auto", "none"}))
        ->capture_default_str();
    command
        .add_option("--blur", options.blur,
                    "Soften with a Gaussian blur of R pixels (round on the screen)")
        ->check(real_in(CLI::Range(0.0, kMaxBlur)))
        ->type_name("R");
}

// To be called after the parse: before it the words still hold their defaults, and what the user
// typed would be lost. A word for levels other than "none" counts as auto, which is enough as the
// check admits just the two.
void apply_import_words(const ImportWords& words, ImportOptions& options) {
    options.fit = kFits.at(words.fit);
    options.levels = words.levels == "none" ? Levels::None : Levels::Auto;
}

// The returned subcommand belongs to app and lives as long as it does. The caller keeps the
// reference to ask, after the parse, whether this command was the one given.
CLI::App& define_run(CLI::App& app, RunRequest& run, ImportWords& words) {
    CLI::App& command = *app.add_subcommand(
        "run", "Run ReliefOne, ReliefTwo or ReliefThree on a relief, in a private folder");
    command.footer(
        "Relative paths are taken from the current folder. The program's exit status, or the "
        "signal that ended it, is relief's.");
    add_program_positional(command, run.program);
    add_relief_option(command, run.relief);
    add_import_options(command, run.import, words);
    command.add_option("--display", run.display, "Where the picture goes (RELIEF_DISPLAY)")
        ->check(CLI::IsMember({"window", "terminal", "none"}));
    command.add_option("--keys", run.keys, "Scripted keys, e.g. 0,120x,500 (RELIEF_KEYS)")
        ->type_name("KEYS")
        ->check(key_list());
    command
        .add_option("--capture", run.capture,
                    "Save every frame as a PNG in this folder (RELIEF_CAPTURE)")
        ->type_name("DIR");
    command.add_option("--pace", run.pace, "Frame pacing (RELIEF_PACE)")
        ->check(CLI::IsMember({"display", "max"}));
    command.add_flag("--fullscreen", run.fullscreen, "Start fullscreen (RELIEF_FULLSCREEN=1)");
    return command;
}

CLI::App& define_explore(CLI::App& app, RunRequest& explore, ImportWords& words) {
    CLI::App& command = *app.add_subcommand(
        "explore", "Explore the three techniques on one relief, lit where you point");
    command.footer(
        "Runs relief-explore as relief run runs the programs: in a private folder, the light "
        "following the mouse; its keys are in relief-explore --help. RELIEF_KEYS, "
        "RELIEF_POINTER and RELIEF_CAPTURE set by hand script it.");
    // There is no positional to fill the program here, so it is set by hand; the request can then
    // go to relief_run just as that of define_run does.
    explore.program = "explore";
    add_relief_option(command, explore.relief);
    add_import_options(command, explore.import, words);
    command.add_option("--display", explore.display, "Where the picture goes (RELIEF_DISPLAY)")
        ->check(CLI::IsMember({"window", "terminal", "none"}));
    return command;
}

// The format is kept as a word apart from the request: empty means that --format was not given,
// and relief_main then leaves record.format as it was.
CLI::App& define_record(CLI::App& app, RecordRequest& record, ImportWords& words,
                        std::string& format) {
    CLI::App& command = *app.add_subcommand(
        "record", "Record a run as the 70.086 Hz display showed it: a GIF, an MP4 or a WebM");
    command.footer(
        "The program runs headless, as fast as the machine allows; the file shows it as a "
        "viewer of the display saw it, a picture per refresh. Without --frames or --seconds: "
        "until the program ends by its --keys, or 5 seconds without them. The file appears only "
        "when complete. -o - streams a GIF or a WebM to standard output (a pipe or a file, never "
        "a terminal), the closing line then on standard error; --relief - reads the relief or "
        "picture from standard input.");
    add_program_positional(command, record.program, Explorer::Taken);
    command
        .add_option("-o,--output", record.output,
                    "The recording; .gif (lossless, 35 pictures a second), .mp4 (H.264) or "
                    ".webm (VP9), every refresh; - for standard output")
        ->type_name("FILE")
        ->required();
    command
        .add_option("--format", format,
                    "gif, mp4 or webm, whatever the output's name; default: its extension, gif "
                    "for standard output")
        ->check(CLI::IsMember({"gif", "mp4", "webm"}));
    add_relief_option(command, record.relief);
    add_import_options(command, record.import, words);
    // Kept for the exclusion below, which CLI11 applies both ways: --frames and --seconds together
    // are refused in either order.
    CLI::Option* frames =
        command.add_option("--frames", record.frames, "How many display refreshes to record")
            ->type_name("N")
            ->check(whole_in(CLI::Range(uint32_t{1}, kMaxRecordedFrames)));
    command
        .add_option("--seconds", record.seconds,
                    "How many seconds of the display to record (70.086 refreshes a second)")
        ->type_name("S")
        ->check(real_in(CLI::Range(0.01, kMaxRecordedSeconds)))
        ->excludes(frames);
    command
        .add_option("--keys", record.keys,
                    "Scripted keys, e.g. 120 (RELIEF_KEYS); with --frames or --seconds the "
                    "recording still lasts that long")
        ->type_name("KEYS")
        ->check(key_list());
    // The default depends on the format, so it is told in the text and not captured from the
    // field. A K of 2 gives 640 x 480.
    command
        .add_option("--scale", record.scale,
                    "Enlargement of the 4:3 picture, 320K x 240K, nearest neighbour; default 1 "
                    "for GIF (320 x 240), 4 for video (1280 x 960)")
        ->type_name("K")
        ->check(whole_in(CLI::Range(1u, kMaxRecordingScale)));
    return command;
}

CLI::App& define_import(CLI::App& app, ImportRequest& import, ImportWords& words) {
    CLI::App& command = *app.add_subcommand("import", "Turn a picture or photo into a relief");
    command.footer(
        "Reads PNG, JPEG, GIF, WebP, TIFF, AVIF and HEIC, upright as the camera tagged it. The "
        "picture's luma (BT.601) becomes the heights, fitted to the 320 x 200 screen shown at "
        "4:3. The relief file is replaced only once it is complete. The picture - is read from "
        "standard input; -o - writes the relief to standard output (a pipe or a file, never a "
        "terminal).");
    command.add_option("image", import.picture, "The picture; - for standard input")
        ->required()
        ->type_name("IMAGE");
    command
        .add_option("-o,--output", import.output, "The relief file to write; - for standard output")
        ->type_name("FILE")
        ->capture_default_str();
    add_import_options(command, import.options, words);
    command
        .add_option("--preview", import.preview,
                    "Also write how the relief looks (grey, 4:3) as a PNG")
        ->type_name("PNG");
    return command;
}

// Hidden: the build writes the installed completion scripts with it.
CLI::App& define_completion(CLI::App& app, std::string& shell) {
    CLI::App& command = *app.add_subcommand("completion", "Print a shell's completion script");
    // The empty group is what hides the command from CLI11's help. subcommand_names and the help
    // command test for the same empty group, so it must stay empty for them too.
    command.group("");
    command.add_option("shell", shell, "The shell")
        ->required()
        ->check(CLI::IsMember(
            std::vector<std::string>(std::begin(kCompletionShells), std::end(kCompletionShells))));
    return command;
}

// The topic is optional, and empty means relief's own help. It has no check here, so that
// relief_main can answer an unknown one with the nearest command.
CLI::App& define_help(CLI::App& app, std::string& topic) {
    CLI::App& command =
        *app.add_subcommand("help", "Show this help, or the help of the command named");
    command.add_option("command", topic, "A command: run, explore, record or import")
        ->type_name("COMMAND");
    return command;
}

// The command that the line reached: the subcommand parsed, or relief itself.
const CLI::App& reached(const CLI::App& app) {
    // The empty filter asks for the subcommands whether parsed or not; get_subcommands() without
    // an argument would give the parsed ones. As the line can hold one subcommand at most, the
    // loop finds that one or leaves relief itself.
    const CLI::App* where = &app;
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->parsed())
            where = command;
    return *where;
}

// The commands are told apart by address, so app must be the very object that reached or the
// caller started from, not a copy.
std::string name_of(const CLI::App& app, const CLI::App& command) {
    return &command == &app ? std::string("relief") : "relief " + command.get_name();
}

// A bad command line: one line naming the (sub)command it was for, and status 2.
int refuse(const CLI::App& app, const CLI::App& where, const std::string& reason) {
    // A typical line: "relief record: unknown option '--sacle'; did you mean '--scale'? (see
    // relief record --help)".
    const std::string name = name_of(app, where);
    // CLI11 quotes the value it refused as it came: escaped and cut, with room for the rest of
    // its sentence.
    std::fprintf(stderr, "%s: %s (see %s --help)\n", name.c_str(),
                 printable_text(reason, 2 * kQuotedTextChars).c_str(), name.c_str());
    return 2;
}

std::string quoted_with_nearest(const std::string& word, const std::vector<std::string>& known) {
    // An option's value after '=' is no part of its name.
    const std::string name = word.substr(0, word.find('='));
    // "--sacle=4" is quoted as '--sacle'. A word without '=' stays whole, since find then gives
    // npos and substr takes everything.
    std::string said = "'" + name + "'";
    if (const std::optional<std::string> nearest = nearest_word(name, known))
        said += "; did you mean '" + *nearest + "'?";
    return said;
}

// The subcommands help lists: the hidden one is not suggested.
std::vector<std::string> subcommand_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({}))
        if (!command->get_group().empty())
            names.push_back(command->get_name());
    return names;
}

// CLI11 keeps the names without their dashes; they are put back so that they compare with the word
// as typed. A positional has neither long nor short names and so adds nothing.
std::vector<std::string> option_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

// The first word of the line that no command or option took, as a reason with the nearest
// known word; nothing when every word was taken.
std::optional<std::string> unknown_word(const CLI::App& app) {
    // Relies on allow_extras being set on relief and its subcommands; without it CLI11 would throw
    // on such words itself, with no suggestion. It also works after a failed parse, on the words
    // collected up to then.
    const CLI::App& where = reached(app);
    const std::vector<std::string> left = where.remaining();
    if (left.empty())
        return std::nullopt;
    const std::string& word = left.front();
    // A lone "-" stands for standard input or output, and "-5" is more likely a number than an
    // option, so both are reported as arguments. The cast is needed because isdigit is undefined
    // for a negative char.
    if (word.size() > 1 && word.front() == '-' &&
        !std::isdigit(static_cast<unsigned char>(word[1])))
        return "unknown option " + quoted_with_nearest(word, option_names(where));
    // With no subcommand reached, the word stands where a command should: "relief rnu one" is told
    // about 'rnu'. Once one was reached, the word is an argument too many.
    if (&where == &app)
        return "unknown command " + quoted_with_nearest(word, subcommand_names(app));
    return "unexpected argument '" + word + "'";
}

// Prints text as it is: 0, or 1 when standard output cannot take it (a closed pipe too).
int print_as_is(const std::string& text) {
    // Must come before the write: by default a write to a closed pipe ends the process by a
    // signal, and the message and status 1 below would not be reached.
    let_closed_pipes_fail_writes();
    std::string error;
    if (write_standard_output(text, error))
        return 0;
    std::fprintf(stderr, "relief: %s\n", error.c_str());
    return 1;
}

// Prints text wrapped to the terminal.
int print(const std::string& text) {
    // For help and version text. Completion scripts go through print_as_is, since line breaks put
    // in for the terminal could change what shell code means.
    return print_as_is(wrap_help(text, help_columns()));
}

// The full name is passed so that the usage line reads "relief record" and not just "record".
int print_help(const CLI::App& app, const CLI::App& command) {
    return print(app.get_formatter()->make_help(&command, name_of(app, command),
                                                CLI::AppFormatMode::Normal));
}

}  // namespace

int relief_main(int argc, char** argv) {
    CLI::App app{"relief: bump-mapping demos of the VGA days, on a relief of your own"};
    app.name("relief");
    app.set_version_flag("--version", "relief " RELIEF_VERSION);
    // One subcommand, no more and no less. So in "relief help run" the second word is no second
    // command but the argument of help, and the dispatch below can leave its last case untested.
    app.require_subcommand(1);
    app.footer(
        "The programs read a 320 x 200 relief (64000 height bytes, bumpmap.dat); RELIEF_* "
        "environment variables set by hand still apply (man relief, ENVIRONMENT).");

    RunRequest run;
    RunRequest explore;
    RecordRequest record;
    ImportRequest import;
    // Each command has words of its own, as its options are bound to them by reference, and a
    // command's defaults are thus untouched by the others.
    ImportWords run_words;
    ImportWords explore_words;
    ImportWords record_words;
    ImportWords import_words;
    std::string record_format;
    std::string help_topic;
    std::string completion_shell;
    const CLI::App& run_command = define_run(app, run, run_words);
    const CLI::App& explore_command = define_explore(app, explore, explore_words);
    const CLI::App& record_command = define_record(app, record, record_words, record_format);
    define_import(app, import, import_words);
    const CLI::App& help_command = define_help(app, help_topic);
    const CLI::App& completion_command = define_completion(app, completion_shell);
    // Words no command takes are kept, to be named with the nearest known one.
    app.allow_extras();
    // A subcommand takes over this setting from its parent when it is created, so setting it on
    // relief now does not reach those defined above. The loop has to follow the last define_ call.
    for (CLI::App* command : app.get_subcommands({}))
        command->allow_extras();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version come as exceptions with exit code 0. CLI11 writes them into a string,
        // so that they are wrapped like the help command's text and a failed write gives status 1.
        if (e.get_exit_code() == 0) {
            std::ostringstream out;
            app.exit(e, out, out);
            return print(out.str());
        }
        // A word mistyped is the likelier fault than the requirement it left unmet.
        return refuse(app, reached(app), unknown_word(app).value_or(e.what()));
    }
    // A parse that succeeded may still have left words over: "relief run one two" ends here with
    // "unexpected argument 'two'", before the program is started.
    if (const std::optional<std::string> unknown = unknown_word(app))
        return refuse(app, reached(app), *unknown);
    if (help_command) {
        // "relief help" alone shows relief's help, "relief help record" the same text as "relief
        // record --help".
        if (help_topic.empty())
            return print_help(app, app);
        // A hidden command stays hidden here too.
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == help_topic && !command->get_group().empty())
                return print_help(app, *command);
        return refuse(app, help_command,
                      "unknown command " + quoted_with_nearest(help_topic, subcommand_names(app)));
    }
    // The script is made from app itself, so the definitions above must be complete by now.
    if (completion_command)
        return print_as_is(completion_script(app, completion_shell));
    if (run_command) {
        apply_import_words(run_words, run.import);
        return relief_run(run);
    }
    if (explore_command) {
        apply_import_words(explore_words, explore.import);
        return relief_run(explore);
    }
    if (record_command) {
        apply_import_words(record_words, record.import);
        // at() finds the word, since the check of --format let through only keys of kFormats.
        if (!record_format.empty())
            record.format = kFormats.at(record_format);
        return relief_record(record);
    }
    // One subcommand is required and the others have returned above, so this is import.
    apply_import_words(import_words, import.options);
    return relief_import(import);
}

}  // namespace relief::cli

/*
 * Builds relief's command line with CLI11, parses it and hands the filled request to the handler
 * of the one subcommand given. Options are bound by reference to the requests' fields, or to a
 * local string where the field is an enum, so the parse itself does the filling. Checks attached
 * to the options refuse bad values during the parse, before a handler runs. A refused line gives
 * one message on standard error and status 2; otherwise the status is the handler's, or 0 for help
 * and version.
 */
#include "cli/cli_definition.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "cli/import_command.h"
#include "cli/record_command.h"
#include "cli/run_command.h"
#include "support/printable_text.h"

namespace relief::cli {

namespace {

// The keys must match the words that the check of --fit accepts: relief_main looks the word up
// with at(), which throws on a missing key.
const std::map<std::string, Fit> kFits{
    {"cover", Fit::Cover}, {"contain", Fit::Contain}, {"stretch", Fit::Stretch}};

// CLI::Range for a real number, refusing NaN too, which compares false with both ends and so
// passes a plain range (and a NaN of seconds reached a float-to-integer conversion).
CLI::Validator finite_range(double low, double high) {
    const CLI::Range range(low, high);
    // The lambda holds its own copy of the range, since the validator outlives this call. The
    // range's description goes along, so the help shows the same bounds as for a plain range.
    CLI::Validator finite(
        [range](std::string& value) -> std::string {
            // Text that is no number passes by the NaN answer and is refused by the range. With
            // bounds of 0.01 and 10, say, "nan" is refused here, "abc" and "11" by the range, and
            // "5" gives an empty string, CLI11's sign of a good value.
            double number = 0.0;
            if (CLI::detail::lexical_cast(value, number) && std::isnan(number))
                return "Value " + value + " is not a number";
            return range(value);
        },
        range.get_description());
    return finite;
}

}  // namespace

int relief_main(int argc, char** argv) {
    CLI::App app{"relief: bump-mapping demos of the VGA days, on a relief of your own"};
    app.name("relief");
    app.set_version_flag("--version", "relief " RELIEF_VERSION);
    // Exactly one subcommand: a line without one is an error of the parse, and the dispatch at the
    // end relies on that.
    app.require_subcommand(1);
    app.footer(
        "The programs read a 320 x 200 relief (64000 height bytes, bumpmap.dat); RELIEF_* "
        "environment variables set by hand still apply (README.md, \"Settings\").");

    RunRequest run;
    CLI::App* run_app = app.add_subcommand(
        "run", "Run ReliefOne, ReliefTwo or ReliefThree on a relief, in a private folder");
    run_app->footer(
        "Relative paths are taken from the current folder. The program's exit status, or the "
        "signal that ended it, is relief's.");
    run_app->add_option("program", run.program, "Which program")
        ->type_name("PROGRAM")
        ->required()
        ->check(CLI::IsMember({"one", "two", "three"}));
    run_app
        ->add_option("--relief", run.relief,
                     "A relief file (64000 bytes) or a picture, imported on the fly; "
                     "default: the installed relief")
        ->type_name("FILE");
    run_app->add_option("--display", run.display, "Where the picture goes (RELIEF_DISPLAY)")
        ->check(CLI::IsMember({"window", "terminal", "none"}));
    run_app->add_option("--keys", run.keys, "Scripted keys, e.g. 0,120x,500 (RELIEF_KEYS)")
        ->type_name("KEYS");
    run_app
        ->add_option("--capture", run.capture,
                     "Save every frame as a PNG in this folder (RELIEF_CAPTURE)")
        ->type_name("DIR");
    run_app->add_option("--pace", run.pace, "Frame pacing (RELIEF_PACE)")
        ->check(CLI::IsMember({"display", "max"}));
    run_app->add_flag("--fullscreen", run.fullscreen, "Start fullscreen (RELIEF_FULLSCREEN=1)");

    RecordRequest record;
    CLI::App* record_app = app.add_subcommand(
        "record", "Record a run as the 70.086 Hz display showed it: a GIF, an MP4 or a WebM");
    record_app->footer(
        "The program runs headless, as fast as the machine allows; the file shows it as a "
        "viewer of the display saw it, a picture per refresh. Without --frames or --seconds: "
        "until the program ends by its --keys, or 5 seconds without them. The file appears only "
        "when complete.");
    record_app->add_option("program", record.program, "Which program")
        ->type_name("PROGRAM")
        ->required()
        ->check(CLI::IsMember({"one", "two", "three"}));
    record_app
        ->add_option("-o,--output", record.output,
                     "The recording; .gif (lossless, 35 pictures a second), .mp4 (H.264) or "
                     ".webm (VP9), every refresh")
        ->type_name("FILE")
        ->required();
    record_app
        ->add_option("--relief", record.relief,
                     "A relief file (64000 bytes) or a picture, imported on the fly; "
                     "default: the installed relief")
        ->type_name("FILE");
    // Kept in a variable so that --seconds can exclude it below.
    CLI::Option* frames =
        record_app->add_option("--frames", record.frames, "How many display refreshes to record")
            ->type_name("N")
            ->check(CLI::Range(uint32_t{1}, kMaxRecordedFrames));
    // Given together with --frames it is an error, whichever comes first. The least time, 0.01 s,
    // is about 0.7 of a refresh at 70.086 Hz.
    record_app
        ->add_option("--seconds", record.seconds,
                     "How many seconds of the display to record (70.086 refreshes a second)")
        ->type_name("S")
        ->check(finite_range(0.01, kMaxRecordedSeconds))
        ->excludes(frames);
    record_app
        ->add_option("--keys", record.keys,
                     "Scripted keys, e.g. 120 (RELIEF_KEYS); with --frames or --seconds the "
                     "recording still lasts that long")
        ->type_name("KEYS");
    record_app
        ->add_option("--scale", record.scale,
                     "Whole-number enlargement, nearest neighbour; default 1 for GIF "
                     "(320 x 200), 4 for video (1280 x 960, the 4:3 picture)")
        ->type_name("K")
        ->check(CLI::Range(1u, kMaxRecordingScale));

    ImportRequest import;
    CLI::App* import_app =
        app.add_subcommand("import", "Turn a picture (PNG, JPEG, GIF) into a relief");
    import_app->footer(
        "The picture's luma (BT.601) becomes the heights, fitted to the 320 x 200 screen shown "
        "at 4:3. The relief file is replaced only once it is complete.");
    import_app->add_option("image", import.picture, "The picture")->required()->type_name("IMAGE");
    import_app->add_option("-o,--output", import.output, "The relief file to write")
        ->type_name("FILE")
        ->capture_default_str();
    // The request holds an enum, so the parse fills this word and it is looked up in kFits
    // afterwards. Without --fit the word stays as set here, unchecked, so it must itself be a key
    // of kFits.
    std::string fit = "cover";
    import_app
        ->add_option("--fit", fit,
                     "Fitting the picture to the 4:3 screen: cover (fill it, cut the overhang), "
                     "contain (all of it, margins at height 0), stretch")
        ->check(CLI::IsMember({"cover", "contain", "stretch"}))
        ->capture_default_str();
    import_app->add_flag("--invert", import.options.invert, "Dark is high, light is low");
    std::string levels = "auto";
    import_app
        ->add_option(
            "--levels", levels,
            "auto: the picture's lowest to highest luma become 0..255; none: luma as it is")
        ->check(CLI::IsMember({"auto", "none"}))
        ->capture_default_str();
    import_app
        ->add_option("--blur", import.options.blur,
                     "Soften with a Gaussian blur of R pixels (round on the screen)")
        ->check(finite_range(0.0, kMaxBlur))
        ->type_name("R");
    import_app
        ->add_option("--preview", import.preview,
                     "Also write how the relief looks (grey, 4:3) as a PNG")
        ->type_name("PNG");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version arrive as exceptions too, with exit code 0, and CLI11 prints their
        // text. The other errors carry codes of CLI11's own, which give way to the 2 below.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        // The subcommand being parsed names the message and the help to look at: a missing
        // --output gives "relief record: ... (see relief record --help)", a line without a
        // subcommand "relief: ... (see relief --help)".
        const CLI::App* where = run_app->parsed()      ? run_app
                                : record_app->parsed() ? record_app
                                : import_app->parsed() ? import_app
                                                       : &app;
        const std::string command =
            where == &app ? std::string("relief") : "relief " + where->get_name();
        // CLI11 quotes the value it refused as it came: escaped and cut, with room for the rest
        // of its sentence.
        std::fprintf(stderr, "%s: %s (see %s --help)\n", command.c_str(),
                     printable_text(e.what(), 2 * kQuotedTextChars).c_str(), command.c_str());
        return 2;
    }
    // An App converts to true once it was parsed. One subcommand is required, so a line that is
    // neither run nor record is an import, which therefore needs no test of its own.
    if (*run_app)
        return run_run(run);
    if (*record_app)
        return run_record(record);
    import.options.fit = kFits.at(fit);
    import.options.levels = levels == "none" ? Levels::None : Levels::Auto;
    return run_import(import);
}

}  // namespace relief::cli

/*
 * Answers --help and --version before a run is set up. The arguments are scanned from left to
 * right; the first one recognised has its text written to out and ends the scan with status 0. The
 * names in the texts are derived from title, and a non-empty keys_help selects the explorer's help
 * over the demos'.
 */
#include "hosts/choice/program_arguments.h"

#include <cctype>
#include <string>

namespace relief {

namespace {

// "ReliefOne" -> "one", the name relief run knows it by.
std::string short_name(std::string_view title) {
    // Only a leading "Relief", six letters, is cut; a title without it is kept whole and just put
    // in lower case.
    std::string name(title.substr(title.rfind("Relief") == 0 ? 6 : 0));
    // tolower is undefined for a negative char, hence the step through unsigned char.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The explorer's --help: what it does, its keys and its settings.
void print_explorer_help(std::FILE* out, const std::string& program, std::string_view title,
                         std::string_view keys_help) {
    // A string_view need not end in a zero byte, so title and keys_help are printed by length, and
    // the precision of %.*s must be an int. The text goes straight on after the key list, so
    // keys_help has to bring its own final newline.
    std::fprintf(out,
                 "Usage: %s\n"
                 "%.*s: the three demos' ways of lighting a relief, side by side, with the light\n"
                 "where you point and what each technique computes on the way. It reads a\n"
                 "320 x 200 relief from bumpmap.dat in the current folder (64000 height bytes).\n"
                 "Keys:\n"
                 "%.*s"
                 "It takes no other arguments; RELIEF_* environment variables choose the display\n"
                 "and the run: RELIEF_DISPLAY=window|terminal|none, RELIEF_KEYS (9:v types v),\n"
                 "RELIEF_POINTER (160,100@0;40,20@70), RELIEF_CAPTURE, RELIEF_PACE, RELIEF_SIMD\n"
                 "(man relief, ENVIRONMENT).\n"
                 "\n"
                 "To run it on the bundled relief or on a picture of your own, from any folder:\n"
                 "  relief explore [--relief FILE|IMAGE]\n",
                 program.c_str(), static_cast<int>(title.size()), title.data(),
                 static_cast<int>(keys_help.size()), keys_help.data());
}

}  // namespace

std::optional<int> answer_program_arguments(int argc, const char* const* argv,
                                            std::string_view title, std::FILE* out,
                                            std::string_view keys_help) {
    // Starts past argv[0]. Given "x --version --help", x is passed over, the version is printed
    // and --help is never looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::string name = short_name(title);
        const std::string program = "relief-" + name;
        if (argument == "--version") {
            std::fprintf(out, "%s (%.*s) " RELIEF_VERSION "\n", program.c_str(),
                         static_cast<int>(title.size()), title.data());
            return 0;
        }
        // Has to come before the plain --help test below, which would match too and give the
        // explorer the demos' text.
        if (argument == "--help" && !keys_help.empty()) {
            print_explorer_help(out, program, title, keys_help);
            return 0;
        }
        if (argument == "--help") {
            // Both forms of the name are used: for "ReliefOne", relief-one in the usage line and
            // the man page, one after "relief run".
            std::fprintf(
                out,
                "Usage: %s\n"
                "%.*s: a real-time bump-mapping demo. It reads a 320 x 200 relief from\n"
                "bumpmap.dat in the current folder (64000 height bytes), moves a light over it\n"
                "until a key is pressed, and prints its average frame rate. It takes no other\n"
                "arguments; RELIEF_* environment variables choose the display and the run:\n"
                "RELIEF_DISPLAY=window|terminal|none, RELIEF_KEYS, RELIEF_CAPTURE, RELIEF_PACE,\n"
                "RELIEF_ASPECT, RELIEF_FULLSCREEN, RELIEF_SCALING, RELIEF_SIMD (man %s,\n"
                "ENVIRONMENT).\n"
                "\n"
                "To run it on the bundled relief or on a picture of your own, from any folder:\n"
                "  relief run %s [--relief FILE|IMAGE]\n"
                "and to make a bumpmap.dat from a picture: relief import IMAGE (relief --help).\n",
                program.c_str(), static_cast<int>(title.size()), title.data(), program.c_str(),
                name.c_str());
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace relief

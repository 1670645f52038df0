#include "cli/import/vips_library.h"

#include <algorithm>
#include <string_view>

namespace relief::cli {

namespace {

// libvips reports the decoders' warnings through GLib's log, to standard error. They are kept
// instead: the first one often says what the error after it does not ("IDAT: CRC error").
std::string& first_warning() {
    static std::string warning;
    return warning;
}

extern "C" void keep_first_warning(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    // libvips's own "error in tile x y" says where, not why.
    const std::string_view text = message != nullptr ? message : "";
    if (first_warning().empty() && !text.starts_with("error in tile"))
        first_warning() = text;
}

// Errors that say only that something failed: the decoder's warning before them says why.
constexpr std::string_view kSaysNothing[] = {"libpng read error", "unable to parse image",
                                             "unable to read pixels"};

// The words of a library that mean nothing to a person, and what they say.
struct Plain {
    std::string_view terse;
    std::string_view plain;
};
constexpr Plain kPlainWords[] = {
    {"outofdata", "the file ends early"},
    {"Premature end of input file", "the file ends early"},
    {"not enough data", "the file ends early"},
    {"bad seek", "the file ends early"},
    {"unable to parse image", "its decoder cannot read it"},
    {"unable to read pixels", "its pixels cannot be decoded"},
};

// The text after the name of the part of libvips that gave it ("VipsJpeg: ", "gifload: ").
std::string_view without_source(std::string_view text) {
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos &&
        text.substr(0, colon).find(' ') == std::string_view::npos)
        text.remove_prefix(colon + 2);
    return text;
}

std::string in_plain_words(std::string_view text) {
    for (const Plain& words : kPlainWords) {
        if (text.find(words.terse) != std::string_view::npos)
            return std::string(words.plain);
    }
    return std::string(text);
}

}  // namespace

bool start_vips(std::string& error) {
    static const bool started = [] {
        if (vips_init("relief") != 0)
            return false;
        vips_block_untrusted_set(TRUE);
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        g_log_set_handler("VIPS",
                          static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                      G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                          keep_first_warning, nullptr);
        return true;
    }();
    if (!started)
        error = "cannot start libvips";
    return started;
}

void clear_vips_warnings() {
    first_warning().clear();
    vips_error_clear();
}

std::string vips_reason() {
    const std::string buffer = vips_error_buffer();
    vips_error_clear();
    std::string_view text = without_source(std::string_view(buffer).substr(0, buffer.find('\n')));
    const std::string_view warning = without_source(first_warning());
    const bool says_nothing =
        text.empty() ||
        std::find(std::begin(kSaysNothing), std::end(kSaysNothing), text) != std::end(kSaysNothing);
    if (says_nothing && !warning.empty())
        text = warning;
    return text.empty() ? "the decoder gave no reason" : in_plain_words(text);
}

}  // namespace relief::cli

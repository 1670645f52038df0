/*
 * Turns the libraries' log into one-line failure reasons: the callback overwrites a single
 * process-wide string under a mutex, and ffmpeg_failure() appends it to the code's text. Clearing
 * the string before a call keeps an older error out of that call's reason.
 */
#include "cli/record/ffmpeg_messages.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace relief::cli {

namespace {

// The codecs log from their own threads too.
std::mutex kept_mutex;
std::string kept_error;

extern "C" void keep_last_error(void* object, int level, const char* format, va_list arguments) {
    // FFmpeg's levels grow as messages matter less, so anything above AV_LOG_ERROR is a warning or
    // chatter.
    if (level > AV_LOG_ERROR)
        return;
    char text[512];
    int print_prefix = 0;  // the context's name is put in below, without its address
    av_log_format_line2(object, level, format, arguments, text, sizeof text, &print_prefix);
    std::string line;
    if (object != nullptr) {
        // A logging object begins with a pointer to its AVClass, hence the read through object
        // itself.
        const AVClass* item_class = *static_cast<const AVClass* const*>(object);
        if (item_class != nullptr && item_class->item_name != nullptr)
            line = std::string(item_class->item_name(object)) + ": ";
    }
    for (const char* c = text; *c != '\0'; ++c)
        line += (*c == '\n' || *c == '\r') ? ' ' : *c;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    // Taken only now, so that threads format their lines without waiting for one another.
    const std::lock_guard lock(kept_mutex);
    kept_error = std::move(line);
}

}  // namespace

void keep_ffmpeg_quiet() {
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(keep_last_error); });
}

void forget_ffmpeg_error() {
    const std::lock_guard lock(kept_mutex);
    kept_error.clear();
}

std::string ffmpeg_failure(const std::string& action, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string reason = action + ": " + text;
    const std::lock_guard lock(kept_mutex);
    if (!kept_error.empty())
        reason += " (" + kept_error + ")";
    return reason;
}

}  // namespace relief::cli

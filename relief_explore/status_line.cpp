/*
 * Builds the status line piece by piece into a fixed character array. format starts again from an
 * empty line, and each append writes at length_ and moves it on, so the order of the calls is the
 * order of the text. Parts without a value are left out, and text that does not fit is cut off at
 * the end.
 */
#include "relief_explore/status_line.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace relief {

namespace {

const char* source_name(LightSource source) {
    switch (source) {
        case LightSource::Path:
            return "path";
        case LightSource::Pointer:
            return "pointer";
        case LightSource::Held:
            break;
    }
    return "held";
}

double microseconds(int64_t ns) {
    return static_cast<double>(ns) / 1000.0;
}

}  // namespace

void StatusLine::append(const char* format, ...) {
    // One byte is kept for the terminator, so with nothing else left the line is full.
    if (length_ + 1 >= text_.size())
        return;
    va_list arguments;
    va_start(arguments, format);
    const int written =
        std::vsnprintf(text_.data() + length_, text_.size() - length_, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the text would have had, not what fitted, so the sum is capped
    // at 191, the last place of the 192 bytes. With 180 characters there and 30 more wanted, 11
    // fit and length_ becomes 191. A negative result, an error, leaves the length as it was.
    if (written > 0)
        length_ = std::min(length_ + static_cast<std::size_t>(written), text_.size() - 1);
}

void StatusLine::format(const ExplorerState& state, LightPos light, LightSource source,
                        const CostSummary& costs) {
    length_ = 0;
    const auto name_of = [](Technique t) {
        const std::string_view name = technique_name(t);
        return std::pair{technique_index(t) + 1, name};
    };
    const auto [number, name] = name_of(state.technique);
    // A string_view need not end in a zero byte, so its size goes along as the precision.
    append("%d %.*s", number, static_cast<int>(name.size()), name.data());
    if (state.compared) {
        const auto [other, other_name] = name_of(*state.compared);
        append(" / %d %.*s, %s", other, static_cast<int>(other_name.size()), other_name.data(),
               state.difference ? "difference" : "split");
    } else {
        const std::string_view view = view_name(state.view);
        append(", %.*s", static_cast<int>(view.size()), view.data());
    }
    if (state.paused)
        append(", paused");
    append(" | light %d,%d %s", light.x, light.y, source_name(source));

    const std::optional<int64_t>& own =
        costs.kernel_ns[static_cast<std::size_t>(technique_index(state.technique))];
    const std::optional<int64_t> other =
        state.compared ? costs.kernel_ns[static_cast<std::size_t>(technique_index(*state.compared))]
                       : std::nullopt;
    // Without a time for the main technique the second one's is left out too, as it would have
    // nothing to stand beside.
    if (own) {
        append(" | %.0f", microseconds(*own));
        if (other)
            append(" / %.0f", microseconds(*other));
        append(" us");
        // A copy time of 0, possible with a coarse clock, would mean dividing by zero. A kernel
        // time of 412000 ns against a copy of 10842 ns gives 38.0.
        if (costs.copy_ns && *costs.copy_ns > 0) {
            const auto copies = [&](int64_t ns) {
                return static_cast<double>(ns) / static_cast<double>(*costs.copy_ns);
            };
            append(" = %.1f", copies(*own));
            if (other)
                append(" / %.1f", copies(*other));
            append(" copies");
        }
    }
    if (state.living) {
        append(" | living relief");
        // Paused, it runs no more: its last second's times would say otherwise for a second.
        if (costs.relief_ns && !state.paused)
            append(" %.0f us", microseconds(*costs.relief_ns));
        // An empty compared is unequal to any technique, so no separate test is needed.
        const bool normal_maps_shown =
            state.technique == Technique::Three || state.compared == Technique::Three;
        if (normal_maps_shown && costs.normal_map_ns && !state.paused)
            append(", normal maps %.0f us", microseconds(*costs.normal_map_ns));
    }
    if (costs.frames_per_second)
        append(" | %.1f fps", *costs.frames_per_second);
}

}  // namespace relief

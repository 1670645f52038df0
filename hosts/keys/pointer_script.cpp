/*
 * Turns the pointer script's text into steps ordered by frame, and looks up the pointer's place
 * for a given frame. parse_pointer_script cuts the text at semicolons and hands each entry to
 * parse_step, which reads its numbers through whole_number; the first bad entry ends the parse
 * with a message in error. scripted_pointer_at relies on the frame order that the parser enforces.
 */
#include "hosts/keys/pointer_script.h"

#include <charconv>

#include "core/printable_text.h"
#include "core/surface.h"

namespace relief {

namespace {

// The whole of text as a number no greater than limit, or nullopt.
std::optional<uint32_t> whole_number(std::string_view text, uint32_t limit) {
    uint32_t value = 0;
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For an unsigned type from_chars takes no sign or leading space, and the end check refuses
    // leftovers, so 12a fails instead of reading as 12.
    if (text.empty() || result != std::errc{} || end != text.data() + text.size() || value > limit)
        return std::nullopt;
    return value;
}

// One entry, X,Y@F or none@F.
std::optional<PointerStep> parse_step(std::string_view entry) {
    const std::size_t at = entry.find('@');
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::optional<uint32_t> frame = whole_number(entry.substr(at + 1), UINT32_MAX);
    if (!frame)
        return std::nullopt;
    PointerStep step;
    step.from_frame = *frame;
    const std::string_view place = entry.substr(0, at);
    if (place == "none")
        return step;
    const std::size_t comma = place.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = whole_number(place.substr(0, comma), kSurfaceWidth - 1);
    const auto y = whole_number(place.substr(comma + 1), kSurfaceHeight - 1);
    if (!x || !y)
        return std::nullopt;
    step.position = PointerPosition{static_cast<int16_t>(*x), static_cast<int16_t>(*y)};
    return step;
}

}  // namespace

std::optional<std::vector<PointerStep>> parse_pointer_script(std::string_view text,
                                                             std::string& error) {
    std::vector<PointerStep> steps;
    std::size_t position = 0;
    while (true) {
        const std::size_t semicolon = text.find(';', position);
        const std::string_view entry =
            text.substr(position, semicolon == std::string_view::npos ? std::string_view::npos
                                                                      : semicolon - position);
        const std::optional<PointerStep> step = parse_step(entry);
        if (!step) {
            error = "RELIEF_POINTER: " + quoted_text(entry) +
                    " is not X,Y@FRAME (X 0..319, Y 0..199) or none@FRAME (in a list such as "
                    "160,100@0;40,20@70)";
            return std::nullopt;
        }
        // Equal frames pass; the later entry then wins in scripted_pointer_at.
        if (!steps.empty() && step->from_frame < steps.back().from_frame) {
            error = "RELIEF_POINTER: " + quoted_text(entry) + " comes before frame " +
                    std::to_string(steps.back().from_frame) + " of the entry ahead of it";
            return std::nullopt;
        }
        steps.push_back(*step);
        if (semicolon == std::string_view::npos)
            break;
        // After a trailing semicolon this equals text.size(), which substr accepts; the empty
        // entry it yields has no @ and is refused.
        position = semicolon + 1;
    }
    return steps;
}

std::optional<PointerPosition> scripted_pointer_at(std::span<const PointerStep> script,
                                                   uint32_t frame) {
    std::optional<PointerPosition> position;
    for (const PointerStep& step : script) {
        // Steps are in frame order, so the first one beyond the frame ends the search. With
        // 160,100@0;40,20@70, frame 69 gives 160,100 and frame 70 gives 40,20.
        if (step.from_frame > frame)
            break;
        position = step.position;
    }
    return position;
}

}  // namespace relief

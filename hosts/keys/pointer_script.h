#pragma once
// A scripted pointer for unattended runs (RELIEF_POINTER): entries X,Y@F or none@F separated by
// semicolons, such as 160,100@0;40,20@70;none@120. From frame F on (the first frame is 0) the
// pointer is at screen pixel (X, Y), or off the picture for none; before the first entry's
// frame there is no pointer. Frames run in order: each entry's F is at least the one before.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"

namespace relief {

struct PointerStep {
    uint32_t from_frame = 0;
    std::optional<PointerPosition> position;  // none: the pointer is off the picture
    bool operator==(const PointerStep&) const = default;
};

// The entries of a RELIEF_POINTER value, or nullopt (with the reason in error) when malformed.
std::optional<std::vector<PointerStep>> parse_pointer_script(std::string_view text,
                                                             std::string& error);

// Where the script puts the pointer during the given frame.
std::optional<PointerPosition> scripted_pointer_at(std::span<const PointerStep> script,
                                                   uint32_t frame);

}  // namespace relief

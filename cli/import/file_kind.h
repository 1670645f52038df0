#pragma once
// What a file that is no picture relief reads most likely is, told by its first bytes, so that
// a refusal can name it ("a PDF document", "an SVG drawing", "an MP4 video") instead of listing
// the formats it is not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace relief::cli {

// The kind of file, with its article, or nothing when the first bytes say nothing known.
std::optional<std::string> known_file_kind(std::span<const uint8_t> bytes);

// The reason a file of no format relief reads (picture_format) is refused, the same wherever a
// picture is taken: its kind when known ("an SVG drawing, which relief does not read (it reads
// PNG, JPEG, ...)"), else that it is no picture relief reads.
std::string unread_file_reason(std::span<const uint8_t> bytes);

}  // namespace relief::cli

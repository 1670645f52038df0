#pragma once
// What a file that is no picture relief reads most likely is, told by its first bytes, so that
// a refusal can name it ("a PDF document", "a WebP picture", "an MP4 video") instead of listing
// the formats it is not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace relief::cli {

// The kind of file, with its article, or nothing when the first bytes say nothing known.
std::optional<std::string> known_file_kind(std::span<const uint8_t> bytes);

// The reason a file that is no PNG, JPEG or GIF is refused, the same wherever a picture is
// taken: its kind when known ("a WebP picture, which relief does not read (it reads PNG, JPEG
// and GIF)"), else that it is no picture relief reads.
std::string unread_file_reason(std::span<const uint8_t> bytes);

}  // namespace relief::cli

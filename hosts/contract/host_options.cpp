/*
 * Fills one HostOptions by asking the lookup for each setting in turn. The first malformed value
 * ends the reading with its reason in error, so later settings are not looked at and no partly
 * filled result gets out. A variable that is not set leaves its field at the default.
 */
#include "hosts/contract/host_options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "core/printable_text.h"

namespace relief {

std::optional<HostOptions> read_host_options(EnvironmentLookup get, std::string& error) {
    HostOptions options;
    if (const char* display = get("RELIEF_DISPLAY"); display != nullptr)
        options.display = display;
    if (const char* keys = get("RELIEF_KEYS"); keys != nullptr) {
        // An empty value is not the same as an unset one here: the script parser refuses an empty
        // entry.
        options.key_script = parse_key_script(keys, error);
        if (!options.key_script)
            return std::nullopt;
    }
    if (const char* pointer = get("RELIEF_POINTER"); pointer != nullptr) {
        options.pointer_script = parse_pointer_script(pointer, error);
        if (!options.pointer_script)
            return std::nullopt;
    }
    if (const char* folder = get("RELIEF_CAPTURE"); folder != nullptr) {
        if (*folder == '\0') {
            error = "RELIEF_CAPTURE: empty; give the folder the frames go to";
            return std::nullopt;
        }
        // Only the path is kept; the folder is not opened or checked here.
        options.capture_folder = std::filesystem::path(folder);
    }
    // For this setting and RELIEF_SIMD an empty value counts as unset.
    if (const char* pace = get("RELIEF_PACE"); pace != nullptr && *pace != '\0') {
        const std::string_view value = pace;
        if (value == "display") {
            options.pace = Pacing::Display;
        } else if (value == "max") {
            options.pace = Pacing::Max;
        } else {
            error = "RELIEF_PACE: " + quoted_text(value) + " is not one of display, max";
            return std::nullopt;
        }
    }
    if (const char* simd = get("RELIEF_SIMD"); simd != nullptr && *simd != '\0') {
        options.simd = parse_simd_target(simd, error);
        if (!options.simd)
            return std::nullopt;
    }
    if (const char* fd = get("RELIEF_FRAME_FD"); fd != nullptr) {
        // Digits only: a descriptor number, never a sign, a space or a base prefix.
        const std::string_view value = fd;
        unsigned number = 0;
        const auto [end, failure] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // Parsing must use up the whole value: "3" passes, while "3 ", "+3" and an empty value
        // fail. The limit keeps the cast to int exact, so 2147483648 is refused.
        if (failure != std::errc() || end != value.data() + value.size() ||
            number > unsigned{std::numeric_limits<int>::max()}) {
            error = "RELIEF_FRAME_FD: " + quoted_text(value) + " is not a descriptor number";
            return std::nullopt;
        }
        options.frame_fd = static_cast<int>(number);
    }
    return options;
}

}  // namespace relief

// The settings read from the environment, with an environment the fuzzer writes: lines
// NAME=VALUE (a name may be given more than once; the first wins, as getenv finds it). Each
// reader either succeeds with no complaint or fails naming the variable at fault in a line
// that is safe to print.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "hosts/contract/host_options.h"
#include "tests/fuzz/fuzz_check.h"
#ifdef RELIEF_FUZZ_WINDOW_OPTIONS
#include "hosts/window/window_options.h"
#endif

using namespace relief;

namespace {

std::map<std::string, std::string, std::less<>> environment_from(std::string_view text) {
    std::map<std::string, std::string, std::less<>> environment;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        environment.emplace(std::string(line.substr(0, equals)),
                            std::string(line.substr(equals + 1)));
    }
    return environment;
}

// A refusal names the variable at fault, and quotes its value escaped: the line goes to a
// terminal.
bool names_a_setting(const std::string& error) {
    for (const char c : error) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return error.rfind("RELIEF_", 0) == 0 && error.find(": ") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto environment =
        environment_from(std::string_view(reinterpret_cast<const char*>(data), size));
    const EnvironmentLookup get = [&environment](const char* name) -> const char* {
        const auto found = environment.find(std::string_view(name));
        return found == environment.end() ? nullptr : found->second.c_str();
    };

    std::string error;
    const auto options = read_host_options(get, error);
    FUZZ_CHECK(options.has_value() == error.empty());
    if (!options) {
        FUZZ_CHECK(names_a_setting(error));
    } else {
        const char* keys = get("RELIEF_KEYS");
        FUZZ_CHECK(options->key_script.has_value() == (keys != nullptr));
        const char* capture = get("RELIEF_CAPTURE");
        FUZZ_CHECK(options->capture_folder.has_value() == (capture != nullptr));
        const char* screenshots = get("RELIEF_SCREENSHOTS");
        FUZZ_CHECK(options->screenshot_folder.has_value() == (screenshots != nullptr));
        FUZZ_CHECK(!options->screenshot_folder || !options->screenshot_folder->empty());
        FUZZ_CHECK(!options->frame_fd || *options->frame_fd >= 0);
        // A pointer script that parses stays on the screen and in frame order.
        FUZZ_CHECK(options->pointer_script.has_value() == (get("RELIEF_POINTER") != nullptr));
        if (options->pointer_script) {
            uint32_t frame = 0;
            for (const PointerStep& step : *options->pointer_script) {
                FUZZ_CHECK(step.from_frame >= frame);
                frame = step.from_frame;
                FUZZ_CHECK(!step.position || (step.position->x >= 0 && step.position->x < 320 &&
                                              step.position->y >= 0 && step.position->y < 200));
            }
        }
    }

#ifdef RELIEF_FUZZ_WINDOW_OPTIONS
    std::string window_error;
    const auto window = read_window_options(get, window_error);
    FUZZ_CHECK(window.has_value() == window_error.empty());
    if (!window)
        FUZZ_CHECK(names_a_setting(window_error));
#endif
    return 0;
}

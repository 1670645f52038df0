#pragma once
// The RELIEF_* settings every host reads from the environment, checked before anything runs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/simd_dispatch.h"
#include "hosts/keys/key_script.h"
#include "hosts/keys/pointer_script.h"

namespace relief {

// Whether a program that never waits for the retrace is held to the display's refreshes.
enum class Pacing {
    Display,  // each frame is held at its key poll until the next refresh: every frame is seen
    Max,      // no hold: the frame loop runs as fast as the machine allows
};

struct HostOptions {
    std::string display;  // RELIEF_DISPLAY: a host's name; empty for the best one here
    std::optional<std::vector<ScriptedKey>> key_script;   // RELIEF_KEYS
    std::optional<std::filesystem::path> capture_folder;  // RELIEF_CAPTURE
    std::optional<SimdTarget> simd;                       // RELIEF_SIMD
    std::optional<Pacing> pace;   // RELIEF_PACE; unset: the host's own default
    std::optional<int> frame_fd;  // RELIEF_FRAME_FD: every frame, raw, onto this descriptor
    std::optional<std::vector<PointerStep>> pointer_script;  // RELIEF_POINTER
};

// The one way hosts read the environment: getenv in the programs, a filled table in tests.
// Every RELIEF_* setting and every variable a host looks at (COLORTERM, DISPLAY, ...) goes
// through it.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Reads the settings through get; nullopt with a reason in error when a value is malformed.
// RELIEF_DISPLAY is checked against the hosts of the build when one is chosen.
std::optional<HostOptions> read_host_options(EnvironmentLookup get, std::string& error);

}  // namespace relief

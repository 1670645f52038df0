#pragma once
// The RELIEF_* settings every host reads from the environment, checked before anything runs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/simd_dispatch.h"
#include "hosts/common/key_script.h"

namespace relief {

enum class DisplayChoice { Best, Window, Terminal, None };

struct HostOptions {
    DisplayChoice display = DisplayChoice::Best;          // RELIEF_DISPLAY
    std::optional<std::vector<ScriptedKey>> key_script;   // RELIEF_KEYS
    std::optional<std::filesystem::path> capture_folder;  // RELIEF_CAPTURE
    std::optional<SimdTarget> simd;                       // RELIEF_SIMD
};

// Reads the settings through get (getenv in the programs); nullopt with a reason in error when a
// value is malformed.
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::optional<HostOptions> read_host_options(EnvironmentLookup get, std::string& error);

}  // namespace relief

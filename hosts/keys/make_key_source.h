#pragma once
// The one place a host gets its keys from: the script of RELIEF_KEYS when there is one,
// otherwise standard input, with a terminal switched to raw input.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/keys/key_script.h"
#include "hosts/keys/key_source.h"

namespace relief {

enum class RawInput {
    WhenReadingKeys,  // only when the keys come from standard input
    Always,           // also under a script: what is typed must not be echoed over a picture
};

// check_exit runs whenever a wait for input is cut short by a signal; it may end the process.
std::unique_ptr<KeySource> make_key_source(const std::optional<std::vector<ScriptedKey>>& script,
                                           RawInput raw, std::function<void()> check_exit);

}  // namespace relief

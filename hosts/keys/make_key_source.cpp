/*
 * Prefers scripted keys to standard input, first putting the terminal in raw mode when the choice
 * calls for it.
 */
#include "hosts/keys/make_key_source.h"

#include <unistd.h>

#include "hosts/keys/stdin_keys.h"
#include "hosts/process/terminal_mode.h"

namespace relief {

std::unique_ptr<KeySource> make_key_source(const std::optional<std::vector<ScriptedKey>>& script,
                                           RawInput raw, std::function<void()> check_exit) {
    if (!script || raw == RawInput::Always)
        enter_raw_input(STDIN_FILENO);
    // A script that is present but empty still wins, and check_exit then goes unused.
    if (script)
        return std::make_unique<KeyScript>(*script);
    return std::make_unique<StdinKeys>(STDIN_FILENO, std::move(check_exit));
}

}  // namespace relief

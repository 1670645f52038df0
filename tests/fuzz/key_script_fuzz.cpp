// RELIEF_KEYS values: a malformed one is refused with a reason; a list that parses is played
// back as its header says, each key due after its count of waiting() calls (Enter, an extended
// key or a character), and then Enter for ever.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/keys/key_script.h"
#include "tests/fuzz/fuzz_check.h"

using namespace relief;

namespace {

// Playing back costs one call per counted frame: only short scripts are played.
constexpr uint64_t kPlayedPollsAtMost = 100000;

void play(const std::vector<ScriptedKey>& keys) {
    KeyScript script(keys);
    for (const ScriptedKey& key : keys) {
        for (uint32_t poll = 0; poll < key.polls; ++poll)
            FUZZ_CHECK(!script.waiting());
        FUZZ_CHECK(script.waiting());
        if (key.extended) {
            FUZZ_CHECK(script.read() == 0);
            FUZZ_CHECK(script.waiting());  // the scan code is waiting at once
            FUZZ_CHECK(script.read() == kScriptedScanCode);
        } else {
            // Enter, or the printable character of an N:c entry.
            const uint8_t code = script.read();
            FUZZ_CHECK(code == key.code && (code == kEnterKey || (code >= ' ' && code <= '~')));
        }
    }
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(script.waiting());
        FUZZ_CHECK(script.read() == kEnterKey);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto keys = parse_key_script(text, error);
    if (!keys) {
        FUZZ_CHECK(error.rfind("RELIEF_KEYS: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    // One entry per comma-separated field, none of them empty.
    std::size_t fields = 1;
    for (const char c : text)
        fields += c == ',' ? 1 : 0;
    FUZZ_CHECK(keys->size() == fields);
    uint64_t polls = 0;
    for (const ScriptedKey& key : *keys)
        polls += key.polls;
    if (polls <= kPlayedPollsAtMost)
        play(*keys);
    return 0;
}

// Terminal bytes as they may arrive: split into reads at chosen points, with the Esc time-out
// (flush_pending) at chosen points. Whatever came before, a flush leaves the decoder ready for
// the next key and for the next mouse report, which gives no key; and no byte turns into more
// than one key code.
//
// Input: a run of chunks, each one control byte (low 6 bits: how many bytes follow; bit 6:
// flush after them) and then its bytes.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "hosts/keys/pc_keys.h"
#include "hosts/keys/terminal_key_decoder.h"
#include "tests/fuzz/fuzz_check.h"

using relief::TerminalKeyDecoder;

namespace {

// Up, typed right after a time-out, must come out as Up whatever went before.
void check_ready_for_next_key(const TerminalKeyDecoder& decoder) {
    TerminalKeyDecoder probe = decoder;
    std::deque<uint8_t> keys;
    const uint8_t up[] = {0x1B, '[', 'A'};
    probe.feed(up, sizeof up, keys);
    FUZZ_CHECK(keys.size() == 2 && keys[0] == 0 && keys[1] == relief::pc_key::kUp);
    FUZZ_CHECK(!probe.has_pending());

    // A mouse report, typed after a time-out, moves the pointer and is no key.
    TerminalKeyDecoder mouse = decoder;
    keys.clear();
    const uint8_t report[] = {0x1B, '[', '<', '3', '5', ';', '2', '1', ';', '9', 'M'};
    mouse.feed(report, sizeof report, keys);
    FUZZ_CHECK(keys.empty());
    FUZZ_CHECK(mouse.mouse() == (relief::MouseReport{21, 9}));
    FUZZ_CHECK(!mouse.has_pending());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TerminalKeyDecoder decoder;
    std::deque<uint8_t> keys;
    std::size_t fed = 0;
    std::size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        std::size_t count = control & 0x3F;
        if (count > size - at)
            count = size - at;
        decoder.feed(data + at, count, keys);
        at += count;
        fed += count;
        FUZZ_CHECK(keys.size() <= fed);
        if (control & 0x40) {
            decoder.flush_pending(keys);
            FUZZ_CHECK(!decoder.has_pending());
            FUZZ_CHECK(keys.size() <= fed);
            check_ready_for_next_key(decoder);
        }
    }
    // The input ends: the host's time-out comes.
    decoder.flush_pending(keys);
    FUZZ_CHECK(keys.size() <= fed);
    check_ready_for_next_key(decoder);
    return 0;
}

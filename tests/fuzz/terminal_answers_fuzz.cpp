// Whatever a terminal sends back to the start-up queries, garbage or answers, with keys typed
// meanwhile: the parser's memory stays bounded however long the bytes go on, once the device
// attributes have come they stay come, and the keys given back are never more than the bytes
// that came. Real answers after any garbage that ends its sequences are still read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/terminal/terminal_probe.h"
#include "tests/fuzz/fuzz_check.h"

using relief::TerminalAnswerParser;

namespace {

constexpr std::size_t kTypedAtMost = relief::kMaxTypedBytes + relief::kMaxAnswerSequenceBytes;

void feed(TerminalAnswerParser& parser, std::string_view bytes) {
    for (const char c : bytes)
        parser.feed(static_cast<uint8_t>(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TerminalAnswerParser parser;
    bool answered = false;
    for (std::size_t i = 0; i < size; ++i) {
        parser.feed(data[i]);
        FUZZ_CHECK(!answered || parser.done());
        answered = parser.done();
        FUZZ_CHECK(parser.typed().size() <= i + 1 && parser.typed().size() <= kTypedAtMost);
    }
    // A string terminator ends a string left open, a final byte a control sequence, a byte
    // after a lone Esc its escape; then the answers of a 24-bit terminal with kitty graphics.
    TerminalAnswerParser after = parser;
    feed(after, "\x1b\\\x1b\\@\x1b\\");
    feed(after, "\x1b_Gi=31;OK\x1b\\\x1bP1$r48:2:1:2:3m\x1b\\\x1b[?1016;2$y\x1b[?62;22c");
    FUZZ_CHECK(after.done());
    FUZZ_CHECK(after.answers().true_colour && after.answers().kitty_graphics &&
               after.answers().pixel_mouse);
    FUZZ_CHECK(after.typed().size() <= kTypedAtMost);
    return 0;
}

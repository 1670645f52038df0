// Terminal bytes to PC key codes: every case is fed whole, byte by byte, and split in two, and
// must give the same codes each way.

#include "hosts/keys/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/keys/pc_keys.h"

namespace relief {
namespace {

using Codes = std::vector<uint8_t>;

// The two codes an extended key puts in the queue: a zero, then its scan code. The braces make a
// list of two elements, not a count and a fill value.
Codes ext(uint8_t scan) {
    return {0, scan};
}

// Feeds one decoder in two reads, so whatever it holds at the split has to carry over. The split
// must not exceed the size, or the second length wraps round. Nothing is flushed at the end: bytes
// still pending then are missing from the result.
Codes decode(const std::string& bytes, std::size_t split) {
    TerminalKeyDecoder decoder;
    std::deque<uint8_t> keys;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    decoder.feed(data, split, keys);
    decoder.feed(data + split, bytes.size() - split, keys);
    return {keys.begin(), keys.end()};
}

// Puts a read boundary between every two bytes, so the decoder has to keep its whole state from
// one call to the next. Like decode, it does not flush.
Codes decode_byte_by_byte(const std::string& bytes) {
    TerminalKeyDecoder decoder;
    std::deque<uint8_t> keys;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        decoder.feed(&byte, 1, keys);
    }
    return {keys.begin(), keys.end()};
}

// The bytes come from string literals, which end at the first NUL, so a case with a zero byte in
// it would be cut short there. An extended key takes two elements in the codes.
struct Case {
    const char* name;
    std::string bytes;
    Codes codes;
};

TEST(TerminalKeyDecoder, TurnsBytesAndSequencesIntoPcCodes) {
    using namespace pc_key;
    // Each input must end with nothing left to wait for, since the helpers do not flush. A plain
    // letter after a swallowed sequence shows where the swallowing stops: of Esc [ Z z just the z
    // is left. In a new case, mind that a hex escape takes in all hex digits after it, so Esc
    // followed by a letter from a to f needs two adjoining literals.
    const std::vector<Case> cases = {
        {"letter", "a", {'a'}},
        {"carriage return is Enter", "\r", {kEnter}},
        {"line feed is Enter", "\n", {kEnter}},
        {"DEL is Backspace", "\x7f", {kBackspace}},
        {"BS is Backspace", "\b", {kBackspace}},
        {"Tab", "\t", {kTab}},
        {"up", "\x1b[A", ext(kUp)},
        {"down", "\x1b[B", ext(kDown)},
        {"right", "\x1b[C", ext(kRight)},
        {"left", "\x1b[D", ext(kLeft)},
        {"up, application mode", "\x1bOA", ext(kUp)},
        {"left, application mode", "\x1bOD", ext(kLeft)},
        {"home", "\x1b[H", ext(kHome)},
        {"end", "\x1b[F", ext(kEnd)},
        {"home, application mode", "\x1bOH", ext(kHome)},
        {"end, application mode", "\x1bOF", ext(kEnd)},
        {"home, VT220", "\x1b[1~", ext(kHome)},
        {"home, rxvt", "\x1b[7~", ext(kHome)},
        {"end, VT220", "\x1b[4~", ext(kEnd)},
        {"end, rxvt", "\x1b[8~", ext(kEnd)},
        {"insert", "\x1b[2~", ext(kInsert)},
        {"delete", "\x1b[3~", ext(kDelete)},
        {"page up", "\x1b[5~", ext(kPageUp)},
        {"page down", "\x1b[6~", ext(kPageDown)},
        {"F1", "\x1bOP", ext(0x3B)},
        {"F2", "\x1bOQ", ext(0x3C)},
        {"F3", "\x1bOR", ext(0x3D)},
        {"F4", "\x1bOS", ext(0x3E)},
        {"F1, VT220", "\x1b[11~", ext(0x3B)},
        {"F4, VT220", "\x1b[14~", ext(0x3E)},
        {"F5", "\x1b[15~", ext(0x3F)},
        {"F6", "\x1b[17~", ext(0x40)},
        {"F10", "\x1b[21~", ext(0x44)},
        {"F11", "\x1b[23~", ext(0x85)},
        {"F12", "\x1b[24~", ext(0x86)},
        {"F1, Linux console", "\x1b[[A", ext(0x3B)},
        {"F5, Linux console", "\x1b[[E", ext(0x3F)},
        {"Ctrl+up", "\x1b[1;5A", ext(kUp)},
        {"Shift+F1", "\x1b[1;2P", ext(0x3B)},
        {"Shift+delete", "\x1b[3;2~", ext(kDelete)},
        {"Ctrl+F5", "\x1b[15;5~", ext(0x3F)},
        {"Alt+end, application mode", "\x1bO3F", ext(kEnd)},
        {"keypad Enter, application mode", "\x1bOM", {kEnter}},
        {"keys around a sequence", "a\x1b[Bb", {'a', 0, kDown, 'b'}},
        {"two sequences", "\x1b[5~\x1bOB", {0, kPageUp, 0, kDown}},
        {"Alt+x is Esc and x", "\x1bx", {kEscape, 'x'}},
        {"Esc twice, then a sequence", "\x1b\x1b[A", {kEscape, 0, kUp}},
        {"unknown sequence is swallowed", "\x1b[200~z", {'z'}},
        {"unknown letter is swallowed", "\x1b[Zz", {'z'}},
        {"over-long sequence is swallowed", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12Az", {'z'}},
        {"control byte ends a false start", "\x1b[\r", {kEscape, '[', kEnter}},
        // Alt+[ and then pasted text: too long for a key, but Enter still gets through.
        {"control byte ends an over-long sequence", "\x1b[0123456789012345678\rz", {kEnter, 'z'}},
        {"Esc ends an over-long sequence", "\x1b[0123456789012345678\x1b[A", ext(kUp)},
        // 4294967307 is 11 (F1) once wrapped at 32 bits.
        {"parameter too large for any key", "\x1b[4294967307~z", {'z'}},
        // What a terminal sends back is no key, however late it comes.
        {"a colour answer", "a\x1bP1$r48:2:1:2:3m\x1b\\b", {'a', 'b'}},
        {"a kitty graphics reply", "\x1b_Gi=31;EINVAL:bad format\x1b\\z", {'z'}},
        {"an OSC answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07z", {'z'}},
        {"an over-long string", "\x1bP" + std::string(1000, 'q') + "\x1b\\z", {'z'}},
        {"a string cut short by a key's sequence", "\x1bPq\x1b[A", ext(kUp)},
        {"Alt+P, then Enter", "\x1bP\r", {kEscape, 'P', kEnter}},
    };
    for (const Case& c : cases) {
        // Splitting at the full size makes the second read empty, which must add no key and
        // disturb nothing.
        EXPECT_EQ(decode(c.bytes, c.bytes.size()), c.codes) << c.name;
        EXPECT_EQ(decode_byte_by_byte(c.bytes), c.codes) << c.name << ", byte by byte";
        // The half rounds down: the three bytes of Esc [ A arrive as Esc alone, then [ A. A single
        // byte comes after an empty first read.
        EXPECT_EQ(decode(c.bytes, c.bytes.size() / 2), c.codes) << c.name << ", in two reads";
    }
}

// Esc is both a key and the start of every sequence, so the decoder can't tell which it has until
// another byte or a flush comes.
TEST(TerminalKeyDecoder, LoneEscWaitsUntilFlushed) {
    TerminalKeyDecoder decoder;
    std::deque<uint8_t> keys;
    const uint8_t esc = 0x1B;
    decoder.feed(&esc, 1, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.has_pending());
    decoder.flush_pending(keys);
    EXPECT_EQ(Codes(keys.begin(), keys.end()), Codes{pc_key::kEscape});
    EXPECT_FALSE(decoder.has_pending());

    // A sequence cut off after its introducer gives back what was typed.
    keys.clear();
    const uint8_t start[] = {0x1B, '['};
    decoder.feed(start, 2, keys);
    EXPECT_TRUE(keys.empty());
    decoder.flush_pending(keys);
    // The bracket comes back as a plain character, without the zero that marks an extended key.
    EXPECT_EQ(Codes(keys.begin(), keys.end()), (Codes{pc_key::kEscape, '['}));

    // After a flush the decoder starts afresh.
    keys.clear();
    // The same two bytes that were just flushed must open a new sequence here; had any of the old
    // state stayed, this would not be a single Up.
    const uint8_t up[] = {0x1B, '[', 'A'};
    decoder.feed(up, 3, keys);
    EXPECT_EQ(Codes(keys.begin(), keys.end()), ext(pc_key::kUp));
}

TEST(TerminalKeyDecoder, TimeOutReturnsToPlainKeys) {
    // What the host does when no byte follows for a while: flush, then decode what comes next.
    struct FlushCase {
        const char* name;
        std::string before;
        // What the flush itself must give. It is empty for the over-long input of 21 bytes, which
        // is pending all the same: too long for a key, it is dropped rather than given back.
        Codes flushed;
        std::string after;
        Codes codes;
    };
    using namespace pc_key;
    // The last case depends on the flush: without it a letter could still be taken as the end of
    // the over-long sequence, as the A is in the table of the first test. In the third case the
    // second Esc might have begun the string's terminator, so it is held too and comes out last.
    const std::vector<FlushCase> cases = {
        {"lone Esc", "\x1b", {kEscape}, "a", {'a'}},
        {"Alt+P", "\x1bP", {kEscape, 'P'}, "a", {'a'}},
        {"Alt+], then Esc", "\x1b]\x1b", {kEscape, ']', kEscape}, "\x1b[A", ext(kUp)},
        {"Alt+[ and pasted text", "\x1b[0123456789012345678", {}, "\x1b[A", ext(kUp)},
        {"Alt+[ and pasted text, then Enter", "\x1b[0123456789012345678", {}, "\r", {kEnter}},
        {"Alt+[ and pasted text, then a letter", "\x1b[0123456789012345678", {}, "z", {'z'}},
    };
    for (const FlushCase& c : cases) {
        TerminalKeyDecoder decoder;
        std::deque<uint8_t> keys;
        decoder.feed(reinterpret_cast<const uint8_t*>(c.before.data()), c.before.size(), keys);
        EXPECT_TRUE(decoder.has_pending()) << c.name << ": the host would never time it out";
        decoder.flush_pending(keys);
        EXPECT_FALSE(decoder.has_pending()) << c.name;
        EXPECT_EQ(Codes(keys.begin(), keys.end()), c.flushed) << c.name;
        // Just the queue is emptied; the decoder is kept, since its state after the flush is what
        // the next read tests.
        keys.clear();
        decoder.feed(reinterpret_cast<const uint8_t*>(c.after.data()), c.after.size(), keys);
        EXPECT_EQ(Codes(keys.begin(), keys.end()), c.codes) << c.name;
    }
}

// Mouse reports, whole, split anywhere or cut short, give no key: only the pointer's place.
TEST(TerminalKeyDecoder, MouseReportsAreNeverKeys) {
    struct MouseCase {
        const char* name;
        std::string bytes;
        // Empty where no report was completed, which is different from a report at some default
        // place.
        std::optional<MouseReport> mouse;
        Codes codes;
    };
    // The first number of an SGR report has no effect on the expected place, and of two reports
    // the later one stands. X10 coordinates are bytes offset by 32: 0x2a is 42, so column 10, and
    // 0xff gives 223. Numbers too large are held at 1 << 20, which is 1048576. Esc lies below 32
    // and can't be a coordinate, so it ends an X10 report and starts the next sequence.
    const std::vector<MouseCase> cases = {
        {"SGR motion", "\x1b[<35;12;7M", MouseReport{12, 7}, {}},
        {"SGR press and release", "\x1b[<0;3;4M\x1b[<0;5;6m", MouseReport{5, 6}, {}},
        {"SGR in pixels, past 16 bytes", "\x1b[<35;12345;67890M", MouseReport{12345, 67890}, {}},
        {"SGR numbers past any screen", "\x1b[<35;99999999999999;1M", MouseReport{1 << 20, 1}, {}},
        {"SGR, then keys", "\x1b[<35;1;2Ma\x1b[A", MouseReport{1, 2}, {'a', 0, pc_key::kUp}},
        {"X10", "\x1b[M\x23\x2a\x21", MouseReport{10, 1}, {}},
        {"X10 at a far column", "\x1b[M\x43\xff\xfe", MouseReport{223, 222}, {}},
        {"SGR cut short by Enter", "\x1b[<35;12\r", std::nullopt, {pc_key::kEnter}},
        {"SGR with a stray letter", "\x1b[<35;12Xb", std::nullopt, {'b'}},
        {"SGR with a stray sign", "\x1b[<35;12:4M b", std::nullopt, {' ', 'b'}},
        {"X10 cut short by Esc", "\x1b[M\x23\x1b[B", std::nullopt, ext(pc_key::kDown)},
    };
    for (const MouseCase& c : cases) {
        // Both ends are included, so the 11 bytes of the first case are tried at 12 splits, two of
        // them with an empty read.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            TerminalKeyDecoder decoder;
            std::deque<uint8_t> keys;
            const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
            decoder.feed(data, split, keys);
            decoder.feed(data + split, c.bytes.size() - split, keys);
            EXPECT_EQ(Codes(keys.begin(), keys.end()), c.codes) << c.name << ", split " << split;
            EXPECT_EQ(decoder.mouse(), c.mouse) << c.name << ", split " << split;
        }
    }
    // The time-out in the middle of a report drops it without a key.
    TerminalKeyDecoder decoder;
    std::deque<uint8_t> keys;
    // Cut off inside the second number. Unlike a bare Esc [, which a flush gives back as two keys,
    // the < has already marked this as a mouse report, so none of it may reach the program as
    // typing.
    const std::string start = "\x1b[<35;1";
    decoder.feed(reinterpret_cast<const uint8_t*>(start.data()), start.size(), keys);
    EXPECT_TRUE(decoder.has_pending());
    decoder.flush_pending(keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(decoder.has_pending());
}

}  // namespace
}  // namespace relief

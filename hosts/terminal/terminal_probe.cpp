#include "hosts/terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hosts/process/exit_signals.h"

namespace relief {

namespace {

// A background of 1, 2, 3: no palette entry of a 256-colour terminal reads back as that.
constexpr std::string_view kColourQuery = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
// A 1 x 1 RGB image sent directly, for a query only (a=q): nothing is stored or shown.
constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// DECRQM: is mode 1016 (SGR-Pixels mouse reports) known? Nothing is switched on by asking.
constexpr std::string_view kPixelMouseQuery = "\x1b[?1016$p";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

constexpr uint8_t kEsc = 0x1b;

// True when text holds the background 1, 2, 3 in either of its spellings, with ';' or ':' and
// with or without the colour space field (48:2::1:2:3).
bool names_the_colour(std::string text) {
    for (char& c : text) {
        if (c == ';')
            c = ':';
    }
    text += ' ';  // so that each spelling ends in something other than a digit
    for (const std::string_view spelling : {"48:2:1:2:3", "48:2::1:2:3", "48:2:0:1:2:3"}) {
        for (auto at = text.find(spelling); at != std::string::npos;
             at = text.find(spelling, at + 1)) {
            const bool starts = at == 0 || text[at - 1] == ':' || text[at - 1] == 'r';
            const char after = text[at + spelling.size()];
            if (starts && (after < '0' || after > '9'))
                return true;
        }
    }
    return false;
}

}  // namespace

std::string terminal_queries(bool ask_graphics) {
    std::string queries(kColourQuery);
    if (ask_graphics)
        queries += kGraphicsQuery;
    queries += kPixelMouseQuery;
    queries += kDeviceAttributesQuery;
    return queries;
}

void TerminalAnswerParser::feed(uint8_t byte) {
    const char c = static_cast<char>(byte);
    switch (state_) {
        case State::Text:
            if (byte == kEsc) {
                sequence_.assign(1, c);
                overlong_ = false;
                state_ = State::Escape;
            } else {
                type({&c, 1});
            }
            return;
        case State::Escape:
            sequence_ += c;
            if (c == '[') {
                state_ = State::Csi;
            } else if (c == 'P' || c == '_') {
                state_ = State::String;
            } else if (byte == kEsc) {
                type(std::string_view(sequence_).substr(0, 1));  // a lone Esc, then another
                sequence_.assign(1, c);
            } else {
                type(sequence_);  // Alt and a key, or an SS3 key: typed
                state_ = State::Text;
            }
            return;
        case State::Csi:
            keep(c);
            if (byte >= 0x40 && byte <= 0x7e)
                finish_csi();
            return;
        case State::String:
            keep(c);
            if (byte == kEsc)
                state_ = State::StringEscape;
            return;
        case State::StringEscape:
            keep(c);
            if (c == '\\')
                finish_string();
            else
                state_ = State::String;
            return;
    }
}

void TerminalAnswerParser::keep(char c) {
    if (sequence_.size() < kMaxAnswerSequenceBytes)
        sequence_ += c;
    else
        overlong_ = true;
}

void TerminalAnswerParser::type(std::string_view keys) {
    typed_.append(keys.substr(0, kMaxTypedBytes - std::min(typed_.size(), kMaxTypedBytes)));
}

void TerminalAnswerParser::finish_csi() {
    state_ = State::Text;
    if (overlong_)
        return;
    // The device attributes: ESC [ ? ... c.
    if (sequence_.size() >= 4 && sequence_[2] == '?' && sequence_.back() == 'c') {
        answers_.answered = true;
        return;
    }
    // DECRPM: ESC [ ? 1016 ; Ps $ y, Ps 1 or 2 (set or reset) or 3 (set for good) when the
    // terminal has the mode, 0 or 4 when it has not or cannot turn it on.
    constexpr std::string_view kPixelMouseAnswer = "\x1b[?1016;";
    if (sequence_.starts_with(kPixelMouseAnswer) && sequence_.ends_with("$y")) {
        const std::string_view value =
            std::string_view(sequence_).substr(kPixelMouseAnswer.size()).substr(0, 1);
        answers_.pixel_mouse = value == "1" || value == "2" || value == "3";
        return;
    }
    type(sequence_);  // a cursor or function key
}

void TerminalAnswerParser::finish_string() {
    state_ = State::Text;
    if (overlong_)
        return;
    const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 4);
    if (sequence_[1] == 'P') {
        // DECRQSS: "1$r" and the setting when valid, "0$r" when not.
        if (body.starts_with("1$r") && names_the_colour(std::string(body)))
            answers_.true_colour = true;
        return;
    }
    if (body.starts_with("Gi=31;OK"))
        answers_.kitty_graphics = true;
}

TerminalAnswers ask_terminal(int in_fd, int out_fd, std::string_view queries,
                             std::chrono::milliseconds timeout, const HostClock& clock) {
    const auto deadline = clock.now() + timeout;
    while (!queries.empty()) {
        const ssize_t n = ::write(out_fd, queries.data(), queries.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        queries.remove_prefix(static_cast<std::size_t>(n));
    }
    TerminalAnswerParser parser;
    while (!parser.done() && pending_exit_signal() == 0) {
        if (clock.now() >= deadline)
            break;
        // The real time the clock allows until its deadline; nothing ready by then is silence.
        const auto left = std::max(
            std::chrono::ceil<std::chrono::milliseconds>(clock.outside_wait(deadline)).count(),
            std::chrono::milliseconds::rep{0});
        struct pollfd ready {
            in_fd, POLLIN, 0
        };
        const int got = ::poll(&ready, 1, static_cast<int>(left));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // One byte at a time, so that a key typed after the last answer stays unread.
        uint8_t byte = 0;
        const ssize_t n = ::read(in_fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        parser.feed(byte);
    }
    const std::string typed = parser.typed();
    for (const char c : typed) {
        if (::ioctl(in_fd, TIOCSTI, &c) != 0)
            break;
    }
    return parser.answers();
}

}  // namespace relief

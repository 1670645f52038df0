#include "hosts/web/web_host.h"

#include <chrono>

#include "hosts/clocks/shown_clock.h"
#include "hosts/web/page_bridge.h"

namespace relief {

namespace {

using Clock = RetraceClock::Clock;

// While a program waits for a key, the page's keys are looked at this often.
constexpr double kKeyWaitMs = 10;
// A run that never waits gives the event loop back at least this often, so the page keeps
// drawing and taking keys: about 30 frames shown a second. Each one shown costs the browser
// about 4.8 ms of the core (headless Chromium drawing in software, 1024 x 900), so at 60 a
// second an unpaced run on one core lost a fifth of its frames to them.
constexpr auto kLongestBusySpan = std::chrono::milliseconds(33);
// A timer wakes up late by up to about a millisecond; the rest of a wait is spent in turns of
// the event loop, which end close to the refresh.
constexpr auto kTimerSlack = std::chrono::milliseconds(2);

}  // namespace

WebHost::WebHost(const HostOptions& options, FrameCapture capture, bool hold, HostClock& clock)
    : HostBase(options, std::move(capture),
               options.pace == Pacing::Max ? RetraceWait::Immediate : RetraceWait::Paced,
               Pacing::Display, RawInput::WhenReadingKeys, clock),
      hold_(hold && options.key_script ? options.key_script->size() : 0),
      last_yield_(clock.now()) {}

void WebHost::console_print(std::string_view text) {
    HostBase::console_print(text);
    page::print(text.data(), text.size());
}

void WebHost::console_put_char(char c) {
    HostBase::console_put_char(c);
    page::print(&c, 1);
}

void WebHost::pause_ms(unsigned milliseconds) {
    present_pending();
    sleep_ms(milliseconds);
}

void WebHost::mode_changed(ModeChange /*change*/) {
    frame_pending_ = false;
    page::show_mode(screen_state().graphics());
    if (screen_state().graphics()) {
        screen_to_rgba(screen_state().screen(), colours_, rgba_);
        page::present(rgba_.data());
    }
}

void WebHost::palette_changed() {
    colours_ = expand_palette(screen_state().palette());
    if (screen_state().graphics())
        frame_pending_ = true;
}

void WebHost::present_pending() {
    if (!frame_pending_ || !screen_state().graphics())
        return;
    frame_pending_ = false;
    screen_to_rgba(screen_state().screen(), colours_, rgba_);
    page::present(rgba_.data());
}

void WebHost::sleep_ms(double milliseconds) {
    page::sleep_ms(milliseconds);
    last_yield_ = clock().now();
}

void WebHost::yield_turn() {
    page::yield();
    last_yield_ = clock().now();
}

bool WebHost::keys_waiting() {
    // Display pacing has just slept until the refresh; an unpaced run gets here without a wait.
    if (clock().now() - last_yield_ >= kLongestBusySpan) {
        present_pending();
        yield_turn();
    }
    if (!keys_scripted())
        return page::peek_key() >= 0;
    const bool waiting = keys().waiting();
    if (hold_.holds_at(waiting)) {
        present_pending();
        page::announce_hold();
        while (!page::released())
            sleep_ms(kKeyWaitMs);
    }
    return waiting;
}

uint8_t WebHost::next_key() {
    if (keys_scripted()) {
        const uint8_t code = keys().read();
        hold_.read(code);
        return code;
    }
    bool awaiting = false;
    for (;;) {
        const int code = page::peek_key();
        if (code >= 0) {
            page::pop_key();
            if (awaiting)
                page::awaiting_key(false);
            return static_cast<uint8_t>(code);
        }
        present_pending();
        if (!awaiting) {
            awaiting = true;
            page::awaiting_key(true);
        }
        sleep_ms(kKeyWaitMs);
    }
}

void WebHost::idle_until(Clock::time_point deadline) {
    present_pending();
    page::waiting_for_refresh();
    const auto left = deadline - clock().now();
    if (left > kTimerSlack) {
        sleep_ms(std::chrono::duration<double, std::milli>(left - kTimerSlack).count());
    }
    while (clock().now() < deadline)
        yield_turn();
}

HostClock& page_clock() {
    static ShownClock clock(steady_host_clock(), [] {
        return std::chrono::duration_cast<HostClock::Clock::duration>(
            std::chrono::duration<double, std::milli>(page::hidden_ms()));
    });
    return clock;
}

void WebHost::pointer_reports(bool on) {
    page::want_pointer(on);
}

std::optional<PointerPosition> WebHost::host_pointer() {
    const int place = page::pointer();
    if (place < 0)
        return std::nullopt;
    return PointerPosition{static_cast<int16_t>(place >> 16), static_cast<int16_t>(place & 0xFFFF)};
}

void WebHost::status_changed() {
    const std::string_view line = status_line();
    page::show_status(line.data(), line.size());
}

const HostEntry kWebHostEntry{
    "page",
    // The browser build runs only in a page, so the page is always there.
    [](const HostSetup&, bool, std::string&) { return true; },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        std::string unused;
        return std::make_unique<WebHost>(
            setup.options, std::move(capture),
            read_hold_setting(setup.environment, unused).value_or(false));
    },
    [](const EnvironmentLookup& environment, std::string& error) {
        return read_hold_setting(environment, error).has_value();
    },
};

}  // namespace relief

#include "hosts/window/window_host.h"

#include <cstdio>
#include <string>

#include "hosts/keys/pc_keys.h"
#include "hosts/window/window_video.h"

namespace relief {

namespace {

// While a program waits for a key, the terminal is looked at this often.
constexpr auto kKeyWaitSlice = std::chrono::milliseconds(10);

// What the window's title says besides the program's name.
constexpr std::string_view kTitleHint =
    " \xe2\x80\x94 Alt+Enter fullscreen \xc2\xb7 Ctrl+F5 screenshot";

}  // namespace

WindowHost::WindowHost(const HostOptions& options, const WindowOptions& window_options,
                       FrameCapture capture, std::string_view title, HostClock& clock)
    : HostBase(options, std::move(capture), RetraceWait::Paced, Pacing::Display,
               RawInput::WhenReadingKeys, clock) {
    PresenterSettings settings;
    settings.options = window_options;
    settings.title = std::string(title) + std::string(kTitleHint);
    settings.screenshot_folder = options.screenshot_folder.value_or(std::filesystem::path("."));
    settings.retrace = retrace();
    settings.clock = &clock;
    settings.console_at_line_start = [this] { return console_at_line_start(); };
    std::string error;
    if (!presenter_.start(std::move(settings), error)) {
        std::fprintf(stderr, "relief: cannot open the window: %s\n", error.c_str());
        exit_program(2);
    }
    post_screen();
}

WindowHost::~WindowHost() {
    restore();
}

void WindowHost::post_screen() {
    PostedScreen& posted = presenter_.mailbox().to_fill();
    posted.pixels = screen_state().screen();
    posted.palette = screen_state().palette();
    posted.text = text_;
    posted.graphics = screen_state().graphics();
    presenter_.mailbox().post(retrace().refresh_at(clock().now()));
}

void WindowHost::console_print(std::string_view text) {
    HostBase::console_print(text);
    text_.write(text);
    post_screen();
}

void WindowHost::console_put_char(char c) {
    HostBase::console_put_char(c);
    text_.put_char(c);
    post_screen();
}

void WindowHost::frame_finished() {
    post_screen();
}

void WindowHost::mode_changed(ModeChange /*change*/) {
    // Either mode starts blank; text output then continues at the top left.
    if (!screen_state().graphics())
        text_.clear();
    post_screen();
}

void WindowHost::palette_changed() {
    post_screen();
}

bool WindowHost::keys_waiting() {
    if (keys_scripted())
        return keys().waiting() || presenter_.closed();
    // Window keys stay readable after the window closes: an extended key's scan code is read
    // by the program's last read_key, in text mode.
    if (presenter_.closed() || presenter_.key_waiting())
        return true;
    // A key typed at the terminal, during start-up say, counts in graphics mode too; the end of
    // standard input does not, or a window started without input would close at once.
    if (screen_state().graphics())
        return keys().typed_key_waiting();
    return keys().waiting();
}

uint8_t WindowHost::next_key() {
    if (keys_scripted())
        return keys().read();
    for (;;) {
        if (presenter_.key_waiting())
            return presenter_.pop_key();
        if (presenter_.closed())
            return pc_key::kEnter;
        // In text mode the end of standard input is a key too, so a run never hangs on it.
        if (screen_state().graphics() ? keys().typed_key_waiting() : keys().waiting())
            return keys().read();
        presenter_.wait_for_key(kKeyWaitSlice);
        exit_if_signalled();
    }
}

void WindowHost::release_display() {
    presenter_.stop();
}

const HostEntry kWindowHostEntry{
    "window",
    [](const HostSetup& setup, bool named, std::string& reason) {
        return start_window_video(!named, setup.environment, reason);
    },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        std::string unused;
        return std::make_unique<WindowHost>(setup.options,
                                            *read_window_options(setup.environment, unused),
                                            std::move(capture), setup.title);
    },
    [](const EnvironmentLookup& environment, std::string& error) {
        return read_window_options(environment, error).has_value();
    },
};

}  // namespace relief

#include "hosts/headless/headless_host.h"

#include <unistd.h>

#include <cstdio>

#include "hosts/common/key_script.h"
#include "hosts/common/stdin_keys.h"
#include "hosts/common/terminal_mode.h"

namespace relief {

HeadlessHost::HeadlessHost(const HostOptions& options, FrameCapture capture)
    : capture_(std::move(capture)) {
    if (options.key_script) {
        keys_ = std::make_unique<KeyScript>(*options.key_script);
    } else {
        enter_raw_input(STDIN_FILENO);
        keys_ = std::make_unique<StdinKeys>(STDIN_FILENO, [this] { exit_if_signalled(); });
    }
}

HeadlessHost::~HeadlessHost() {
    restore();
}

bool HeadlessHost::key_waiting() {
    exit_if_signalled();
    // Each poll follows a finished frame: that is the frame a capture keeps.
    if (graphics_)
        capture_.capture(screen_.data(), palette_);
    return keys_->waiting();
}

uint8_t HeadlessHost::read_key() {
    exit_if_signalled();
    return keys_->read();
}

void HeadlessHost::set_video_mode(VideoMode mode) {
    screen_.fill(0);
    const bool leaving_graphics = graphics_ && mode == VideoMode::Text;
    graphics_ = mode == VideoMode::Graphics;
    if (leaving_graphics)
        start_text_on_fresh_line();
}

void HeadlessHost::upload_palette(const Palette& palette) {
    palette_ = palette;
}

void HeadlessHost::wait_vertical_retrace() {
    exit_if_signalled();
}

void HeadlessHost::restore() {
    HostBase::restore();
}

}  // namespace relief

#pragma once
// The desktop host: one window for the whole run, opened at the start. The programs' text goes
// to standard output as usual; the window shows the 320 x 200 mode letterboxed at the chosen
// shape, and text mode as the PC's 80 x 25 text screen (hosts/screen/text_screen.h).
//
// The window lives on a thread of its own (WindowPresenter): each finished frame is handed to
// it at the program's key poll and shown at once, at most once per refresh of a 70.086 Hz
// retrace made from the host's clock, never the monitor's; a slow window costs shown frames,
// never the program's rate. Keys typed into the window reach the program as the PC gave them;
// Alt+Enter and Ctrl+F5 stay with the window. SDL's video must be started (start_window_video)
// beforehand.

#include <cstdint>
#include <string_view>

#include "hosts/contract/host_base.h"
#include "hosts/contract/host_entry.h"
#include "hosts/window/window_options.h"
#include "hosts/window/window_presenter.h"

namespace relief {

class WindowHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller. The title
    // names the window.
    WindowHost(const HostOptions& options, const WindowOptions& window_options,
               FrameCapture capture, std::string_view title = "relief",
               HostClock& clock = steady_host_clock());
    ~WindowHost() override;

    // How many times a screen has been drawn into the window so far: at most once per refresh
    // while frames run, and whenever the window system asks for it again.
    uint64_t frames_shown() const { return presenter_.frames_shown(); }
    // How many finished frames woke the window's thread: at most one a refresh.
    uint64_t frames_that_woke_the_window() { return presenter_.mailbox().posts_that_woke(); }

    // The console as the PC showed it: the text goes to standard output as always, and to the
    // window's text screen.
    void console_print(std::string_view text) override;
    void console_put_char(char c) override;

  private:
    void frame_finished() override;
    void mode_changed(ModeChange change) override;
    void palette_changed() override;
    bool keys_waiting() override;
    uint8_t next_key() override;
    void release_display() override;
    // The mouse as the pointer while asked for, and the status line in the title.
    void pointer_reports(bool on) override { presenter_.pointer().want(on); }
    std::optional<PointerPosition> host_pointer() override {
        return presenter_.pointer().position();
    }
    void status_changed() override { presenter_.status().post(status_line()); }

    // Hands the screen as it stands to the window.
    void post_screen();

    TextScreen text_;
    WindowPresenter presenter_;
};

// RELIEF_DISPLAY=window: chosen when a desktop can be reached; reads RELIEF_ASPECT,
// RELIEF_SCALING and RELIEF_FULLSCREEN.
extern const HostEntry kWindowHostEntry;

}  // namespace relief

#pragma once
// The host of the browser page: the screen is drawn on the page's canvas, the console text in
// the page's text block, and the keys come from the page's keyboard (or from the script of
// keys=). Everything runs on the browser's one thread: every wait of the program gives the
// event loop back (ASYNCIFY), and a run that never waits (pace=max) still yields now and then,
// so the page stays alive and shows the latest finished frame.

#include "hosts/contract/host_base.h"
#include "hosts/contract/host_entry.h"
#include "hosts/web/page_logic.h"

namespace relief {

// The page's clock: the steady clock less the time the page was hidden (page::hidden_ms), so
// that a run in a background tab is stopped in the program's time as in the page's.
HostClock& page_clock();

class WebHost final : public HostBase {
  public:
    WebHost(const HostOptions& options, FrameCapture capture, bool hold,
            HostClock& clock = page_clock());
    ~WebHost() override { restore(); }

    void console_print(std::string_view text) override;
    void console_put_char(char c) override;
    void pause_ms(unsigned milliseconds) override;

  protected:
    void frame_finished() override { frame_pending_ = true; }
    void mode_changed(ModeChange change) override;
    void palette_changed() override;
    bool keys_waiting() override;
    uint8_t next_key() override;
    void idle_until(RetraceClock::Clock::time_point deadline) override;
    // The canvas's pointer (mouse and touch) while asked for, and the status line beside it.
    void pointer_reports(bool on) override;
    std::optional<PointerPosition> host_pointer() override;
    void status_changed() override;

  private:
    // Puts the last finished frame on the canvas, if it is not there yet.
    void present_pending();
    // Every way the program's thread gives the event loop back goes through these two.
    void sleep_ms(double milliseconds);
    void yield_turn();

    std::array<Rgb, 256> colours_{};
    RgbaScreen rgba_{};
    ScriptHold hold_;
    RetraceClock::Clock::time_point last_yield_{};
    bool frame_pending_ = false;
};

// RELIEF_DISPLAY=page; the only host of the browser build.
extern const HostEntry kWebHostEntry;

}  // namespace relief

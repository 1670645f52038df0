#pragma once
// The host for a text terminal, local or over SSH: the graphics screen is drawn with upper-half
// blocks on the alternate screen, two pixels per cell, scaled to fit and centred; keys come
// from the terminal in raw mode (or from RELIEF_KEYS); the retrace is the 70.086 Hz clock.
//
// A frame is finished when the program asks for keys, so that is when the picture is sent, at
// most once per refresh and only the cells that changed. Whatever the terminal did not take at
// once is sent whenever it has room while the program waits for the next refresh. A frame that
// finds the last one still being sent is skipped: the next one is diffed against the whole of
// the last, so a slow terminal shows fewer frames but never slows the program down, and nothing
// queues up beyond one frame.
//
// Where the terminal speaks kitty graphics (RELIEF_TERMINAL_GRAPHICS), each shown frame is the
// whole screen as one image instead, replacing the last, under the same pacing: one frame in
// flight, a late one skipped. Leaving the picture deletes the image.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/contract/host_base.h"
#include "hosts/contract/host_entry.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/status_row.h"
#include "hosts/terminal/terminal_colour.h"
#include "hosts/terminal/terminal_graphics.h"
#include "hosts/terminal/terminal_output.h"
#include "hosts/terminal/terminal_pointer.h"
#include "support/vga_colour.h"

namespace relief {

class TerminalHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller. Standard
    // input and output must be a terminal.
    TerminalHost(const HostOptions& options, FrameCapture capture, ColourDepth depth,
                 TerminalGraphics graphics, HostClock& clock = steady_host_clock(),
                 bool pixel_mouse = false);
    ~TerminalHost() override;

  private:
    void frame_finished() override;
    void mode_changed(ModeChange change) override;
    void palette_changed() override;
    void idle_until(RetraceClock::Clock::time_point deadline) override;
    void release_display() override;
    // The mouse as the pointer, while the program asks for it, and the status line on the row
    // below the picture (terminal_pointer.h, status_row.h).
    void pointer_reports(bool on) override;
    std::optional<PointerPosition> host_pointer() override;
    void status_changed() override;
    // The text that leaves the picture (and the mouse reports, while they are on), for the
    // exit and crash paths.
    void set_restore_text();
    // Sends the status line after a kitty frame, when it changed since it was last sent and
    // nothing else is still to go out (half blocks carry it in their frames' updates).
    void send_status_if_new();

    void enter_picture();
    void leave_picture();
    // Forgets what is still to be sent, noting whether a frame was cut short by it.
    void drop_output();
    // Sizes everything for the terminal's current size; the next picture is drawn whole.
    void lay_out();
    // Sends the screen when a refresh has passed since the last one and the terminal keeps up.
    void present_if_due();
    [[noreturn]] void terminal_closed();

    ColourDepth depth_ = ColourDepth::TrueColour;
    TerminalOutput output_;
    std::array<Rgb, 256> colours_{};
    bool picture_on_ = false;  // the alternate screen holds the picture
    // What leaves the picture, at its end and from the exit and crash paths.
    std::string leave_text_;

    // Kitty graphics: every frame whole, as one image; null when drawing half blocks.
    std::unique_ptr<KittyFrameEncoder> kitty_;
    bool frame_cut_short_ = false;  // a kitty frame was dropped part-sent

    PictureFit fit_{};
    CellScaler scaler_;
    std::vector<Cell> shown_;  // what the terminal shows, or will once pending output is sent
    std::vector<Cell> next_;
    std::vector<char> update_;
    bool redraw_whole_ = true;
    int64_t last_refresh_ = -1;
    // A second whole redraw once a new size has settled, or -1: the terminal may apply its own
    // resize after drawing part of the first one, and diffs alone would never mend that.
    int64_t settled_redraw_refresh_ = -1;
    unsigned resumes_seen_ = 0;

    bool pixel_mouse_ = false;  // the terminal has SGR-Pixels
    bool pointer_on_ = false;
    PointerUnits pointer_units_ = PointerUnits::Cells;
    CellShape cell_{};
    std::string leave_with_pointer_;   // the pointer's reports off, then leave_text_
    std::string resume_with_pointer_;  // the picture back, and the reports in cells
    std::string resume_with_pixel_pointer_;
    bool status_row_on_ = false;  // the picture leaves the terminal's last row to the status line
    int terminal_columns_ = 0;
    bool status_fits_ = false;  // a terminal of one row has no row to spare for it
    bool status_pending_ = false;
    std::array<char, kStatusRowCapacity> status_bytes_{};
};

// RELIEF_DISPLAY=terminal: chosen when standard input and output are a terminal that takes
// escape sequences (TERM is set and not "dumb") and answers a query. RELIEF_COLOURS, COLORTERM
// or the terminal's answer say whether it shows 24-bit colour; RELIEF_TERMINAL_GRAPHICS, TMUX and
// the answer to the graphics query whether it is sent kitty graphics.
extern const HostEntry kTerminalHostEntry;

}  // namespace relief

#pragma once
// The host for a text terminal, local or over SSH: the graphics screen is drawn with half
// blocks on the alternate screen, two pixels per cell, scaled to fit and centred in a border of
// the picture's own border colour (palette entry 0, as a VGA monitor's overscan); keys come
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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/contract/host_base.h"
#include "hosts/contract/host_entry.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/cell_shape_choice.h"
#include "hosts/terminal/frame_diff_encoder.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/status_row.h"
#include "hosts/terminal/terminal_colour.h"
#include "hosts/terminal/terminal_graphics.h"
#include "hosts/terminal/terminal_output.h"
#include "hosts/terminal/terminal_pointer.h"
#include "support/vga_colour.h"

namespace relief {

// How the picture is drawn, once the terminal has said what it can.
struct TerminalDrawing {
    ColourDepth depth = ColourDepth::TrueColour;
    TerminalGraphics graphics = TerminalGraphics::Blocks;
    // TMUX is set: its cell size is not always true (cell_shape_choice.h).
    bool inside_tmux = false;
    bool pixel_mouse = false;  // the terminal can report the mouse in pixels (SGR-Pixels)
};

// Asks the terminal, which is in raw input already, and says how to draw on it; nullopt when it
// answered nothing.
using AskTerminal = std::function<std::optional<TerminalDrawing>()>;

class TerminalHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller. Standard
    // input and output must be a terminal.
    TerminalHost(const HostOptions& options, FrameCapture capture, ColourDepth depth,
                 TerminalGraphics graphics, HostClock& clock = steady_host_clock());
    // A terminal not asked yet: it is asked when the picture first appears, so that the
    // program's banner and dots are on the screen while it answers (or, silent, does not). One
    // that answers nothing gets no picture, and the run goes on unseen (HostBase::run_unseen).
    TerminalHost(const HostOptions& options, FrameCapture capture, AskTerminal ask,
                 HostClock& clock = steady_host_clock());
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

    void draw_with(const TerminalDrawing& drawing);
    void enter_picture();
    void leave_picture();
    // Forgets what is still to be sent, noting whether a frame was cut short by it.
    void drop_output();
    // Sizes everything for the terminal's current size; the next picture is drawn whole.
    void lay_out();
    // Sends the screen when a refresh has passed since the last one and the terminal keeps up.
    void present_if_due();
    // The border to send with this frame: palette entry 0's ink when it is not what the
    // terminal shows already, else none.
    Border border_due();
    [[noreturn]] void terminal_closed();

    AskTerminal ask_;      // set until the terminal has been asked
    bool unseen_ = false;  // the terminal answered nothing: no picture
    ColourDepth depth_ = ColourDepth::TrueColour;
    TerminalOutput output_;
    std::array<Rgb, 256> colours_{};
    bool picture_on_ = false;  // the alternate screen holds the picture
    // What leaves the picture, at its end and from the exit and crash paths.
    std::string leave_text_;

    // Kitty graphics: every frame whole, as one image; null when drawing half blocks.
    std::unique_ptr<KittyFrameEncoder> kitty_;
    bool frame_cut_short_ = false;  // a kitty frame was dropped part-sent

    CellShapeChoice cell_shapes_;
    PictureFit fit_{};
    Border border_{};                  // the terminal's size, and the ink of the border on it
    uint32_t border_shown_ = kNoInk;   // the border's ink as last sent; kNoInk after a new layout
    std::vector<char> border_update_;  // the border alone, for kitty pictures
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
// escape sequences (TERM is set and not "dumb"). Asked for by name, the terminal must answer a
// query before anything runs; picked as the best host, it is asked when the picture first
// appears. RELIEF_COLOURS, COLORTERM
// or the terminal's answer say whether it shows 24-bit colour; RELIEF_TERMINAL_GRAPHICS, TMUX and
// the answer to the graphics query whether it is sent kitty graphics.
extern const HostEntry kTerminalHostEntry;

}  // namespace relief

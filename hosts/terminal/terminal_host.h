#pragma once
// The host for a text terminal, local or over SSH: the graphics screen is drawn with upper-half
// blocks on the alternate screen, two pixels per cell, scaled to fit and centred; keys come
// from the terminal in raw mode (or from RELIEF_KEYS); the retrace is the 70.086 Hz clock.
//
// A frame is finished when the program asks for keys, so that is when the picture is sent, at
// most once per refresh and only the cells that changed. A terminal that is still busy with
// earlier output is skipped rather than waited for, so a slow terminal shows fewer frames but
// never slows the program down.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/common/host_base.h"
#include "hosts/common/key_source.h"
#include "hosts/common/png_capture.h"
#include "hosts/common/retrace_clock.h"
#include "hosts/common/vga_colour.h"
#include "hosts/host_options.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_colour.h"
#include "hosts/terminal/terminal_output.h"

namespace relief {

// True when standard input and output are both a terminal, as this host needs.
bool terminal_host_possible();

class TerminalHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller. Standard
    // input and output must be a terminal (terminal_host_possible).
    TerminalHost(const HostOptions& options, FrameCapture capture, ColourDepth depth);
    ~TerminalHost() override;

    bool key_waiting() override;
    uint8_t read_key() override;
    void set_video_mode(VideoMode mode) override;
    void upload_palette(const Palette& palette) override;
    void wait_vertical_retrace() override;
    uint8_t* video_memory() override { return screen_.data(); }
    void restore() override;

  private:
    void enter_picture();
    void leave_picture();
    // Sizes everything for the terminal's current size; the next picture is drawn whole.
    void lay_out();
    // Sends the screen when a refresh has passed since the last one and the terminal keeps up.
    void present_if_due();
    [[noreturn]] void terminal_closed();

    std::unique_ptr<KeySource> keys_;
    FrameCapture capture_;
    ColourDepth depth_ = ColourDepth::TrueColour;
    RetraceClock retrace_;
    TerminalOutput output_;

    std::array<uint8_t, 64000> screen_{};
    Palette palette_{};
    std::array<Rgb, 256> colours_{};
    bool graphics_ = false;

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
};

}  // namespace relief

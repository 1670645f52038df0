#pragma once
// The graphics screen as every host keeps it: the bytes the program draws into, the palette it
// uploaded, whether the graphics mode is on, and the capture of finished frames.
//
// A host shows what it holds here in its own way; this is the one copy of the picture's state,
// so a capture is the same PNG on every host.

#include "core/palette.h"
#include "core/platform.h"
#include "core/screen.h"
#include "hosts/capture/frame_capture.h"

namespace relief {

// What a mode switch did, for the host to follow on its display.
enum class ModeChange { None, EnteredGraphics, LeftGraphics };

class ScreenState {
  public:
    ScreenState() = default;
    explicit ScreenState(FrameCapture capture) : capture_(std::move(capture)) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    const Palette& palette() const { return palette_; }
    bool graphics() const { return graphics_; }

    // Either mode starts from a blank screen, every pixel 0.
    ModeChange set_mode(VideoMode mode);
    void set_palette(const Palette& palette) { palette_ = palette; }

    // The program has finished a frame: in graphics mode the capture keeps it. False when
    // nothing was finished (text mode), so that the host shows nothing new either.
    bool frame_finished();
    // True when the capture of frames failed during the run.
    bool capture_failed() const { return capture_.failed(); }

  private:
    Screen screen_{};
    Palette palette_{};
    bool graphics_ = false;
    FrameCapture capture_;
};

}  // namespace relief

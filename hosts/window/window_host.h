#pragma once
// The desktop host: the programs' text goes to the terminal as usual, and the 320 x 200 mode is
// a window of its own, opened when a program switches to it and closed when it switches back.
//
// The window shows the latest complete frame (the screen as it stood at the program's last key
// poll) once per refresh of a 70.086 Hz retrace made from the host's clock, never from the
// monitor's. Keys typed into the window reach the program as the PC gave them; Alt+Enter and
// Ctrl+F5 stay with the window. SDL's video must be started (start_window_video) beforehand.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>

#include "hosts/common/host_base.h"
#include "hosts/host_entry.h"
#include "hosts/window/key_queue.h"
#include "hosts/window/viewport.h"
#include "hosts/window/window_options.h"

namespace relief {

class WindowHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller.
    WindowHost(const HostOptions& options, const WindowOptions& window_options,
               FrameCapture capture);
    ~WindowHost() override;

    // How many times a frame has been drawn into the window so far: once per refresh while
    // frames run, and whenever the window system asks for it again.
    uint64_t frames_shown() const { return frames_shown_; }

  private:
    void frame_finished() override;
    void mode_changed(ModeChange change) override;
    void palette_changed() override;
    bool keys_waiting() override;
    uint8_t next_key() override;
    void release_display() override;

    void open_window();
    void close_window();
    void update_layout();
    // Handles what the window system sent; at most once per refresh while frames run.
    void pump_events();
    void handle_event(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void show_frame();
    void refresh_if_due();
    void toggle_fullscreen();
    void save_screenshot();

    WindowOptions window_options_;
    std::filesystem::path screenshot_folder_;

    Screen shown_{};  // the latest complete frame
    std::array<uint32_t, 256> colours_{};  // the palette as the window's ARGB pixels

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;   // 320 x 200, refilled once per refresh
    SDL_Texture* enlarged_ = nullptr;  // the integer enlargement of sharp scaling
    IntegerStep enlarged_step_{};
    ViewRect view_{};

    int64_t last_refresh_ = -1;  // the refresh that last showed a frame
    uint64_t frames_shown_ = 0;
    KeyQueue window_keys_;
    bool closed_by_user_ = false;
};

// RELIEF_DISPLAY=window: chosen when a desktop can be reached; reads RELIEF_ASPECT and
// RELIEF_SCALING.
extern const HostEntry kWindowHostEntry;

}  // namespace relief

#pragma once
// The window's own thread: it owns the SDL window and everything SDL does with it (events,
// scaling, presenting), so that drawing never takes the program's time. The program's thread
// only posts finished screens into the mailbox and reads the keys typed into the window.
//
// A posted screen is shown at once unless a screen was already shown in the same refresh of
// the retrace clock; then the newest one is shown when the next refresh begins, and the posts
// meanwhile wake the thread once at most, the first of them, to move its wake-up to that start.
// Nothing is drawn while the window is hidden or minimised.

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/surface.h"
#include "hosts/clocks/host_clock.h"
#include "hosts/clocks/retrace_clock.h"
#include "hosts/window/area_shrinker.h"
#include "hosts/window/frame_mailbox.h"
#include "hosts/window/key_queue.h"
#include "hosts/window/picture_scaler.h"
#include "hosts/window/viewport.h"
#include "hosts/window/window_options.h"
#include "hosts/window/window_pointer.h"
#include "hosts/window/window_status.h"

namespace relief {

struct PresenterSettings {
    WindowOptions options;
    std::string title;
    std::filesystem::path screenshot_folder;  // made absolute when a screenshot is saved
    // The refreshes, and the clock they are counted on: the host's.
    RetraceClock retrace;
    const HostClock* clock = &steady_host_clock();
    // Whether the console's last output ended a line; a screenshot's message on a terminal
    // starts on a fresh line when it did not.
    std::function<bool()> console_at_line_start;
};

class WindowPresenter {
  public:
    WindowPresenter() = default;
    ~WindowPresenter() { stop(); }
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Starts the thread and waits until its window is open; false with the reason when it
    // could not be opened. SDL's video must be started already (start_window_video).
    bool start(PresenterSettings settings, std::string& error);
    // Closes the window, stops SDL's video on the window's thread and ends the thread.
    // Harmless when not started, and when called again.
    void stop();

    FrameMailbox& mailbox() { return mailbox_; }

    // Keys typed into the window, in the PC's codes; any thread.
    bool key_waiting();
    uint8_t pop_key();  // only when key_waiting()
    // True once the user closed the window; it stays so.
    bool closed() const { return closed_.load(); }
    // Waits until a key is typed into the window, the window is closed, or the time is up.
    void wait_for_key(std::chrono::milliseconds timeout);

    // How many times a screen has been shown in the window (one unchanged from the last is
    // neither drawn nor sent again).
    uint64_t frames_shown() const { return frames_shown_.load(); }

    // The mouse as the pointer, and the status line in the title; any thread.
    WindowPointer& pointer() { return pointer_; }
    WindowStatus& status() { return status_; }

  private:
    void run();
    bool open_window(std::string& error);
    void close_window();
    void lay_out();
    void handle_event(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void push_keys(std::initializer_list<uint8_t> codes);
    // Fullscreen on or off: the window manager's, or without one a borderless window over the
    // whole display.
    void set_fullscreen(bool on);
    void draw();
    // Sends the given bands of the view to the window system, or the whole window when it is
    // due (a new size, an expose).
    void present(std::span<const RowBand> bands);
    // Ctrl+F5: the screen as shown, the picture at 320 x 200 or the text screen at 640 x 400.
    void save_screenshot();
    static bool save_text_screen(const std::filesystem::path& path, const TextScreen& text,
                                 std::string& error);

    PresenterSettings settings_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    FrameMailbox mailbox_;

    // Owned by the window's thread.
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    ViewRect view_{};
    PictureScaler scaler_;               // the 320 x 200 picture into the view
    PictureScaler text_scaler_;          // the text screen, shrunk where needed, into the view
    AreaShrinker text_shrinker_;         // the 640 x 400 text screen to no larger than the view
    std::vector<uint32_t> text_pixels_;  // the text screen as last drawn
    std::vector<uint32_t> text_shrunk_;  // and shrunk, when the view is smaller on an axis
    int text_width_ = 0;                 // the text screen's size after the shrink
    int text_height_ = 0;
    uint64_t text_drawn_ = ~uint64_t{0};  // the text screen's changes() then
    std::vector<uint32_t> converted_;     // the view in ARGB when the window's format differs
    // What the window's pixels show: drawn from scratch after a new size or a change of mode.
    enum class Showing { Nothing, Picture, Text };
    Showing showing_ = Showing::Nothing;
    Screen picture_shown_{};                              // when the picture
    std::array<uint8_t, kSurfaceHeight> changed_rows_{};  // the rows of the screen that differ
    std::vector<SDL_Rect> rects_;                         // room for the bands of one draw
    bool present_all_ = true;                             // the whole window is to be sent
    Palette colours_for_{};                               // the palette colours_ was made from
    std::array<uint32_t, 256> colours_{};
    bool managed_ = true;  // a window manager looks after the window
    bool fullscreen_ = false;
    SDL_Rect windowed_{};        // the window's place before it covered the display itself
    int64_t last_refresh_ = -1;  // the refresh in which a screen was last drawn
    bool dirty_ = true;          // the window needs drawing
    bool visible_ = true;

    std::mutex keys_mutex_;
    std::condition_variable key_typed_;
    KeyQueue keys_;
    std::atomic<bool> closed_{false};
    std::atomic<uint64_t> frames_shown_{0};

    WindowPointer pointer_;
    WindowStatus status_;
    std::string status_title_;  // the window's thread's
};

}  // namespace relief

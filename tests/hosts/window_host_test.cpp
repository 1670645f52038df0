// The window host driven as a program drives it, on SDL's dummy video driver: events are put
// into SDL's queue as the window system would, so keys, the window's own keys, closing and the
// pacing can be checked without a desktop.

#include "hosts/window/window_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/surface.h"
#include "hosts/clocks/retrace_clock.h"
#include "hosts/window/viewport.h"
#include "hosts/window/window_video.h"
#include "support/vga_colour.h"
#include "tests/end_to_end/run_binary.h"
#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

using testing::IndexedImage;
using testing::TempFolder;

class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(start_window_video(false, std::getenv, error)) << error;
        std::string capture_error;
        ASSERT_TRUE(capture.open(folder.path(), capture_error)) << capture_error;
        HostOptions options;
        options.screenshot_folder = folder.path();
        host = std::make_unique<WindowHost>(options, WindowOptions{}, std::move(capture));
        host->set_video_mode(VideoMode::Graphics);
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<uint8_t>(i % 64);
            palette[3 * i + 1] = static_cast<uint8_t>(63 - i % 64);
            palette[3 * i + 2] = static_cast<uint8_t>(i / 4);
        }
        host->upload_palette(palette);
    }

    void TearDown() override {
        if (host)
            host->restore();
        host.reset();
    }

    // Polls as a frame loop does, until a key is waiting or a generous time has passed.
    bool poll_until_key() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (host->key_waiting())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static void push_key(SDL_Keycode key, uint16_t modifiers) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void push_text(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    TempFolder folder;
    FrameCapture capture;
    std::unique_ptr<WindowHost> host;
    Palette palette{};
};

TEST_F(WindowHostTest, ExtendedKeyScanCodeOutlivesTheWindow) {
    push_key(SDLK_F1, KMOD_NONE);
    ASSERT_TRUE(poll_until_key());
    EXPECT_EQ(host->read_key(), 0);  // ends the loop
    host->set_video_mode(VideoMode::Text);
    EXPECT_TRUE(host->key_waiting());
    EXPECT_EQ(host->read_key(), 0x3B);  // the program's last read_key, at once
}

// Standard input replaced for one test: a pipe the test writes to, or /dev/null.
class StandardInput {
  public:
    explicit StandardInput(const char* typed) {
        saved_ = ::dup(STDIN_FILENO);
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        writer_ = ends[1];
        if (typed != nullptr) {
            EXPECT_EQ(::write(writer_, typed, std::strlen(typed)),
                      static_cast<ssize_t>(std::strlen(typed)));
        } else {
            ::close(writer_);  // at its end from the start
            writer_ = -1;
        }
    }
    ~StandardInput() {
        if (writer_ >= 0)
            ::close(writer_);
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

  private:
    int saved_ = -1;
    int writer_ = -1;
};

TEST(WindowHostTerminalKeys, KeyTypedDuringStartUpEndsTheFirstFrame) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(start_window_video(false, std::getenv, error)) << error;
    StandardInput input("k");
    WindowHost host(HostOptions{}, WindowOptions{}, FrameCapture{});
    host.set_video_mode(VideoMode::Graphics);
    EXPECT_TRUE(host.key_waiting());
    EXPECT_EQ(host.read_key(), 'k');
    host.restore();
}

TEST(WindowHostTerminalKeys, EndOfInputIsNoKeyWhileTheWindowIsOpen) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(start_window_video(false, std::getenv, error)) << error;
    StandardInput input(nullptr);
    WindowHost host(HostOptions{}, WindowOptions{}, FrameCapture{});
    host.set_video_mode(VideoMode::Graphics);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(host.key_waiting());
    host.set_video_mode(VideoMode::Text);
    EXPECT_TRUE(host.key_waiting());  // in text mode a run must not hang on it
    EXPECT_EQ(host.read_key(), 13);
    host.restore();
}

TEST_F(WindowHostTest, PassesKeysInOrderAndKeepsItsOwnKeys) {
    push_key(SDLK_LSHIFT, KMOD_LSHIFT);
    push_key(SDLK_RETURN, KMOD_LALT);  // fullscreen on
    push_key(SDLK_UP, KMOD_NONE);
    push_key(SDLK_a, KMOD_LSHIFT);  // its character comes as text
    push_text("A");
    push_key(SDLK_RETURN, KMOD_LALT);  // fullscreen off
    push_key(SDLK_ESCAPE, KMOD_NONE);
    ASSERT_TRUE(poll_until_key());
    EXPECT_EQ(host->read_key(), 0);
    EXPECT_TRUE(host->key_waiting());  // the scan code is still to come
    EXPECT_EQ(host->read_key(), 0x48);
    EXPECT_EQ(host->read_key(), 'A');
    EXPECT_EQ(host->read_key(), 27);
    EXPECT_FALSE(host->key_waiting());
}

TEST_F(WindowHostTest, ScreenshotIsTheLastCompleteFrameAndNeverOverwrites) {
    uint8_t* screen = host->video_memory();
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        screen[i] = static_cast<uint8_t>(i * 7 % 251);
    ASSERT_FALSE(host->key_waiting());  // the frame is complete here
    // The next frame is half drawn when the program waits for a key; that is not the screen.
    screen[0] = 200;
    std::FILE* taken = std::fopen((folder.path() / "screenshot-00000.png").c_str(), "wb");
    ASSERT_NE(taken, nullptr);
    std::fclose(taken);
    push_key(SDLK_F5, KMOD_LCTRL);
    push_key(SDLK_TAB, KMOD_NONE);
    EXPECT_EQ(host->read_key(), 9);  // Ctrl+F5 itself gave nothing

    EXPECT_EQ(std::filesystem::file_size(folder.path() / "screenshot-00000.png"), 0u);
    IndexedImage image;
    ASSERT_TRUE(testing::read_png(folder.path() / "screenshot-00001.png", image));
    EXPECT_TRUE(image.indexed);
    ASSERT_EQ(image.pixels.size(), kSurfaceBytes);
    int mismatches = 0;
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        mismatches += image.pixels[i] != static_cast<uint8_t>(i * 7 % 251);
    }
    EXPECT_EQ(mismatches, 0);
    const auto colours = expand_palette(palette);
    ASSERT_EQ(image.palette_rgb.size(), 768u);
    EXPECT_EQ(image.palette_rgb[3 * 77 + 0], colours[77].r);
    EXPECT_EQ(image.palette_rgb[3 * 77 + 1], colours[77].g);
    EXPECT_EQ(image.palette_rgb[3 * 77 + 2], colours[77].b);
}

TEST_F(WindowHostTest, ClosingTheWindowMakesEveryReadReturnAtOnce) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(poll_until_key());
    EXPECT_EQ(host->read_key(), 13);
    host->set_video_mode(VideoMode::Text);
    // In text mode too: the run is to end, not to wait at the terminal.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(host->key_waiting());
        EXPECT_EQ(host->read_key(), 13);
    }
}

// The pacing tests run the host on a clock that moves only when the host sleeps (or the test
// moves it), so what they count is the same however busy the machine is. The window's thread
// shows frames in its own time: a test waits for it, as long as it takes, where a frame is due.
class WindowPacingTest : public WindowHostTest {
  protected:
    void start_on_stepping_clock(Pacing pace) {
        host->restore();
        // Without a capture, which a frame per poll would only slow down.
        HostOptions options;
        options.pace = pace;
        host =
            std::make_unique<WindowHost>(options, WindowOptions{}, FrameCapture{}, "relief", clock);
        host->set_video_mode(VideoMode::Graphics);
    }

    // Waits until the window has shown the given number of screens; false if it never does.
    bool wait_until_shown(uint64_t count) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (host->frames_shown() < count) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A new picture in video memory, so that every poll finishes a frame unlike the last.
    void draw_frame(int n) const { std::memset(host->video_memory(), n & 0xFF, kSurfaceBytes); }

    testing::SteppingClock clock;
};

// A screen is shown in the refresh it is posted in, unless one was shown in that refresh
// already: over refreshes 0 to n, n + 1 screens at most, and one in each refresh that had one;
// the frames of a refresh wake the window's thread once to show one, and once more at most to
// have it show the last at the next refresh.
TEST_F(WindowPacingTest, ShowsAtMostOneFramePerRefreshHoweverFastThePollsCome) {
    // Unpaced, the polls come as fast as the program makes them; the retrace clock alone limits
    // what is shown.
    start_on_stepping_clock(Pacing::Max);
    int frame = 0;
    const auto poll_many = [&] {
        for (int poll = 0; poll < 100; ++poll) {
            draw_frame(++frame);
            host->key_waiting();
        }
    };
    for (uint64_t refresh = 0; refresh < 5; ++refresh) {
        SCOPED_TRACE(refresh);
        const uint64_t woken = host->frames_that_woke_the_window();
        poll_many();
        ASSERT_TRUE(wait_until_shown(refresh + 1)) << "no screen shown in this refresh";
        // However many more come and however long the window has to show them: once it has
        // shown one, the first of them at most wakes the window, to sleep to the next refresh.
        // The window may show its one while this refresh's first polls still come, so the two
        // wakes are counted over the whole refresh.
        poll_many();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(host->frames_shown(), refresh + 1);
        EXPECT_LE(host->frames_that_woke_the_window(), woken + 2);
        clock.advance_to_next_refresh();
    }
    EXPECT_EQ(clock.sleeps(), 0) << "an unpaced poll waited";
}

// Under display pacing (the window's default) a program that never waits for the retrace is
// held at each poll until the next refresh, so every frame it finishes is shown; one that waits
// for the retrace itself is not held a second time.
TEST_F(WindowPacingTest, DisplayPacingShowsEveryFrameOnePerRefresh) {
    start_on_stepping_clock(Pacing::Display);
    ASSERT_TRUE(wait_until_shown(1));
    int frame = 0;
    for (const bool waits_for_retrace : {false, true}) {
        SCOPED_TRACE(waits_for_retrace ? "waiting for the retrace" : "never waiting");
        for (int poll = 0; poll < 20; ++poll) {
            SCOPED_TRACE(poll);
            const int64_t refresh = clock.refresh();
            draw_frame(++frame);
            if (waits_for_retrace)
                host->wait_vertical_retrace();
            host->key_waiting();
            ASSERT_EQ(clock.refresh(), refresh + 1);
            const auto refreshes = static_cast<uint64_t>(clock.refresh() + 1);
            ASSERT_TRUE(wait_until_shown(refreshes)) << "a frame was never shown";
            EXPECT_EQ(host->frames_shown(), refreshes);
        }
    }
}

TEST_F(WindowPacingTest, RetraceWaitsEndEachAtTheStartOfTheNextRefresh) {
    start_on_stepping_clock(Pacing::Display);
    const RetraceClock retrace(clock.start());
    // From inside a refresh, and from the very start of one: either way the next one.
    clock.advance(std::chrono::milliseconds(5));
    host->wait_vertical_retrace();
    EXPECT_EQ(clock.now(), retrace.refresh_start(1));
    for (int64_t n = 2; n <= 15; ++n) {
        host->wait_vertical_retrace();
        EXPECT_EQ(clock.now(), retrace.refresh_start(n));
    }
}

// The window whose events the host's presenter handles: the one window there is.
SDL_Window* the_window() {
    for (Uint32 id = 1; id < 10000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    }
    return nullptr;
}

void push_motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Waits a generous time for the host to report the pointer at a place.
bool pointer_comes_to(WindowHost& host, std::optional<PointerPosition> at) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (host.pointer() == at)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(WindowHostTest, TheMouseIsThePointerOnlyWhileAskedFor) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const ViewRect view = letterbox(w, h, Aspect::FourByThree);
    push_motion(view.x + view.w / 2, view.y + view.h / 2);
    push_key(SDLK_TAB, KMOD_NONE);  // the motion has been seen once the key has
    EXPECT_EQ(host->read_key(), 9);
    EXPECT_EQ(host->pointer(), std::nullopt);

    host->want_pointer(true);
    push_motion(view.x, view.y);
    EXPECT_TRUE(pointer_comes_to(*host, PointerPosition{0, 0}));
    push_motion(view.x + view.w - 1, view.y + view.h - 1);
    EXPECT_TRUE(pointer_comes_to(*host, PointerPosition{319, 199}));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    ASSERT_EQ(SDL_PushEvent(&leave), 1);
    EXPECT_TRUE(pointer_comes_to(*host, std::nullopt));
    push_motion(view.x + view.w / 2, view.y + view.h / 2);
    EXPECT_TRUE(pointer_comes_to(*host, PointerPosition{160, 100}));
    host->want_pointer(false);
    EXPECT_EQ(host->pointer(), std::nullopt);
    // No key came of any of it.
    EXPECT_FALSE(host->key_waiting());
}

TEST_F(WindowHostTest, TheStatusLineFollowsTheWindowsTitle) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    host->show_status("2 light map, lit");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::string title;
    while (std::chrono::steady_clock::now() < deadline) {
        title = SDL_GetWindowTitle(window);
        if (title.ends_with(" \xe2\x80\x94 2 light map, lit"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(title.starts_with("relief \xe2\x80\x94 Alt+Enter fullscreen")) << title;
    EXPECT_TRUE(title.ends_with(" \xe2\x80\x94 2 light map, lit")) << title;
}

}  // namespace
}  // namespace relief

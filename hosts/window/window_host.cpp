#include "hosts/window/window_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/surface.h"
#include "hosts/common/pc_keys.h"
#include "hosts/common/vga_colour.h"
#include "hosts/window/first_window_size.h"
#include "hosts/window/key_mapping.h"
#include "hosts/window/window_video.h"

namespace relief {

namespace {

// While a program waits for a key with the window open, events are looked at this often.
constexpr int kKeyWaitSliceMs = 10;

const char* window_title() {
    // The program's own name, relief-one and so on.
    return program_invocation_short_name != nullptr ? program_invocation_short_name : "relief";
}

}  // namespace

WindowHost::WindowHost(const HostOptions& options, const WindowOptions& window_options,
                       FrameCapture capture)
    : HostBase(options, std::move(capture), RetraceWait::Paced, Pacing::Display,
               RawInput::WhenReadingKeys),
      window_options_(window_options),
      screenshot_folder_(options.capture_folder.value_or(std::filesystem::path("."))) {}

WindowHost::~WindowHost() {
    restore();
}

bool WindowHost::keys_waiting() {
    if (keys_scripted())
        return keys().waiting() || closed_by_user_;
    // Window keys stay readable after the window closes: an extended key's scan code is read
    // by the program's last read_key, in text mode.
    if (closed_by_user_ || !window_keys_.empty())
        return true;
    // A key typed at the terminal, during start-up say, counts in graphics mode too; the end of
    // standard input does not, or a window started without input would close at once.
    if (screen_state().graphics())
        return keys().typed_key_waiting();
    return keys().waiting();
}

void WindowHost::frame_finished() {
    shown_ = screen_state().screen();
    refresh_if_due();
}

uint8_t WindowHost::next_key() {
    if (keys_scripted())
        return keys().read();
    if (!window_keys_.empty())
        return window_keys_.pop();
    if (closed_by_user_)
        return pc_key::kEnter;
    if (!screen_state().graphics())
        return keys().read();
    while (window_keys_.empty() && !closed_by_user_) {
        if (keys().typed_key_waiting())
            return keys().read();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kKeyWaitSliceMs) != 0) {
            handle_event(event);
            pump_events();
        }
        exit_if_signalled();
    }
    return window_keys_.empty() ? pc_key::kEnter : window_keys_.pop();
}

void WindowHost::mode_changed(ModeChange change) {
    shown_.fill(0);
    if (screen_state().graphics() && window_ == nullptr && !closed_by_user_)
        open_window();
    if (change == ModeChange::LeftGraphics)
        close_window();
}

void WindowHost::palette_changed() {
    const auto expanded = expand_palette(screen_state().palette());
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        colours_[i] = 0xFF000000u | uint32_t{expanded[i].r} << 16 | uint32_t{expanded[i].g} << 8 |
                      uint32_t{expanded[i].b};
    }
}

void WindowHost::release_display() {
    close_window();
    stop_window_video();
}

void WindowHost::open_window() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {};
    const WindowSize size = first_window_size(usable.w, usable.h, window_options_.aspect);
    window_ = SDL_CreateWindow(window_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) {
        // No SDL_RENDERER_PRESENTVSYNC: presenting must never wait for the monitor.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ != nullptr) {
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth, kSurfaceHeight);
    }
    if (picture_ == nullptr) {
        std::fprintf(stderr, "relief: cannot open the window: %s\n", SDL_GetError());
        exit_program(2);
    }
    // Every pixel is opaque; blending would only cost time.
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture_, window_options_.scaling == Scaling::Linear
                                          ? SDL_ScaleModeLinear
                                          : SDL_ScaleModeNearest);
    SDL_StartTextInput();
    update_layout();
    last_refresh_ = -1;
    show_frame();
}

void WindowHost::close_window() {
    if (enlarged_ != nullptr)
        SDL_DestroyTexture(enlarged_);
    if (picture_ != nullptr)
        SDL_DestroyTexture(picture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    enlarged_ = nullptr;
    picture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void WindowHost::update_layout() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
        return;
    view_ = letterbox(w, h, window_options_.aspect);
    if (window_options_.scaling != Scaling::Sharp)
        return;
    const IntegerStep step = sharp_integer_step(view_);
    if (enlarged_ != nullptr && step == enlarged_step_)
        return;
    if (enlarged_ != nullptr)
        SDL_DestroyTexture(enlarged_);
    enlarged_step_ = step;
    // Without render targets the picture goes straight to the window, nearest-neighbour.
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kSurfaceWidth * step.x, kSurfaceHeight * step.y);
    if (enlarged_ != nullptr) {
        SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    }
}

void WindowHost::refresh_if_due() {
    const int64_t refresh = retrace().refresh_at(RetraceClock::Clock::now());
    if (refresh == last_refresh_)
        return;
    last_refresh_ = refresh;
    pump_events();
    show_frame();
}

void WindowHost::pump_events() {
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event) != 0)
        handle_event(event);
}

void WindowHost::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_by_user_ = true;
            close_window();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closed_by_user_ = true;
                close_window();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                update_layout();
                show_frame();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                show_frame();
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            show_frame();
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            for_each_text_code(event.text.text, [this](uint8_t code) { window_keys_.push(code); });
            break;
        default:
            break;
    }
}

void WindowHost::handle_key(const SDL_KeyboardEvent& key) {
    const KeyAction action = map_key(key.keysym.sym, key.keysym.mod);
    switch (action.kind) {
        case KeyAction::Kind::Character:
            window_keys_.push(action.code);
            break;
        case KeyAction::Kind::Extended:
            // Both codes or neither: a lone 0 would leave the program waiting for its scan code.
            if (window_keys_.room() >= 2) {
                window_keys_.push(0);
                window_keys_.push(action.code);
            }
            break;
        case KeyAction::Kind::ToggleFullscreen:
            if (key.repeat == 0)
                toggle_fullscreen();
            break;
        case KeyAction::Kind::SaveScreenshot:
            if (key.repeat == 0)
                save_screenshot();
            break;
        case KeyAction::Kind::CharacterAsText:
        case KeyAction::Kind::Nothing:
            break;
    }
}

void WindowHost::show_frame() {
    if (renderer_ == nullptr)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
        const uint8_t* source = shown_.data();
        for (int row = 0; row < kSurfaceHeight; ++row) {
            auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + row * pitch);
            for (int column = 0; column < kSurfaceWidth; ++column) {
                line[column] = colours_[source[column]];
            }
            source += kSurfaceWidth;
        }
        SDL_UnlockTexture(picture_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect destination{view_.x, view_.y, view_.w, view_.h};
    if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, enlarged_, nullptr, &destination);
    } else {
        SDL_RenderCopy(renderer_, picture_, nullptr, &destination);
    }
    SDL_RenderPresent(renderer_);
    ++frames_shown_;
}

void WindowHost::toggle_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                            SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    update_layout();
}

void WindowHost::save_screenshot() {
    const std::filesystem::path path = unused_numbered_path(screenshot_folder_, "screenshot");
    std::string error;
    if (write_indexed_png(path, shown_.data(), screen_state().palette(), error,
                          Placing::KeepExisting)) {
        std::fprintf(stderr, "relief: screenshot saved as %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "relief: screenshot not saved: %s\n", error.c_str());
    }
}

}  // namespace relief

namespace relief {

const HostEntry kWindowHostEntry{
    "window",
    [](const HostSetup& setup, bool named, std::string& reason) {
        return start_window_video(!named, setup.environment, reason);
    },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        std::string unused;
        return std::make_unique<WindowHost>(
            setup.options, *read_window_options(setup.environment, unused), std::move(capture));
    },
    [](const EnvironmentLookup& environment, std::string& error) {
        return read_window_options(environment, error).has_value();
    },
};

}  // namespace relief

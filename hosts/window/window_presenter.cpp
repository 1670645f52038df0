#include "hosts/window/window_presenter.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>

#include "core/printable_text.h"
#include "core/surface.h"
#include "hosts/capture/png_capture.h"
#include "hosts/keys/pc_keys.h"
#include "hosts/window/display_loss.h"
#include "hosts/window/first_window_size.h"
#include "hosts/window/key_mapping.h"
#include "hosts/window/update_rects.h"
#include "hosts/window/window_icon.h"
#include "hosts/window/window_placement.h"
#include "hosts/window/window_video.h"
#include "support/vga_colour.h"

namespace relief {

namespace {

// How often a closed window's thread looks at its events.
constexpr auto kEventSlice = std::chrono::milliseconds(10);
// The longest the thread sleeps between two looks at its events: a refresh, and some to spare
// for a host clock that has jumped.
constexpr auto kLongestSleep = std::chrono::milliseconds(20);

// The smallest window: the mode's 320 x 200 at 4:3.
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

bool is_xrgb(const SDL_Surface* surface) {
    const uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

bool WindowPresenter::start(PresenterSettings settings, std::string& error) {
    settings_ = std::move(settings);
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    thread_ = std::thread([this, &opened] {
        // Named so that a process listing (and bench/window_cost.sh) tells its cost apart.
        pthread_setname_np(pthread_self(), "relief-window");
        std::string why;
        const bool ok = open_window(why);
        opened.set_value(ok ? std::string() : why.empty() ? "unknown error" : why);
        if (ok)
            run();
        close_window();
        stop_window_video();
    });
    error = result.get();
    if (!error.empty()) {
        thread_.join();
        return false;
    }
    return true;
}

void WindowPresenter::stop() {
    if (!thread_.joinable())
        return;
    stopping_ = true;
    mailbox_.notify();
    thread_.join();
}

bool WindowPresenter::key_waiting() {
    const std::lock_guard<std::mutex> lock(keys_mutex_);
    return !keys_.empty();
}

uint8_t WindowPresenter::pop_key() {
    const std::lock_guard<std::mutex> lock(keys_mutex_);
    return keys_.empty() ? pc_key::kEnter : keys_.pop();
}

void WindowPresenter::wait_for_key(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(keys_mutex_);
    key_typed_.wait_for(lock, timeout, [this] { return !keys_.empty() || closed_.load(); });
}

void WindowPresenter::push_keys(std::initializer_list<uint8_t> codes) {
    {
        const std::lock_guard<std::mutex> lock(keys_mutex_);
        // All codes of a key or none: a lone 0 would leave the program waiting for its scan code.
        if (keys_.room() < codes.size())
            return;
        for (const uint8_t code : codes)
            keys_.push(code);
    }
    key_typed_.notify_all();
}

bool WindowPresenter::open_window(std::string& error) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {};
    const WindowSize size = first_window_size(usable.w, usable.h, settings_.options.aspect);
    // Hidden until it is set up: the window manager places it as it was asked to at its first
    // showing.
    const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, size.w, size.h, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    managed_ = window_manager_present(window_);
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(kWindowIcon.data()), kWindowIconSide, kWindowIconSide, 32,
            kWindowIconSide * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    leave_placement_to_window_manager(window_);
    if (settings_.options.fullscreen)
        set_fullscreen(true);
    SDL_ShowWindow(window_);
    // Over the picture the pointer would only hide part of it.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    watch_for_display_loss(window_, settings_.console_at_line_start);
    lay_out();
    if (surface_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void WindowPresenter::close_window() {
    if (window_ != nullptr) {
        stop_watching_for_display_loss();
        SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    surface_ = nullptr;
}

void WindowPresenter::lay_out() {
    // The window's surface is its pixels as the window system takes them; it is made anew
    // for every size.
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr)
        return;
    view_ = letterbox(surface_->w, surface_->h, settings_.options.aspect);
    const IntegerStep step = sharp_integer_step(view_);
    scaler_.lay_out(kSurfaceWidth, kSurfaceHeight, view_.w, view_.h, settings_.options.scaling,
                    step.x, step.y);
    // The text mode's 640 x 400 is shown at the same shape, stepped by its own whole multiples;
    // on an axis where the view is smaller it is averaged down to the view first, as scaling
    // from two pixels each would thin the letters into others.
    text_width_ = std::clamp(view_.w, 1, kTextPixelWidth);
    text_height_ = std::clamp(view_.h, 1, kTextPixelHeight);
    text_shrinker_.lay_out(kTextPixelWidth, kTextPixelHeight, text_width_, text_height_);
    text_scaler_.lay_out(text_width_, text_height_, view_.w, view_.h, settings_.options.scaling,
                         std::max(1, view_.w / text_width_), std::max(1, view_.h / text_height_));
    text_pixels_.assign(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight, 0);
    text_shrunk_.assign(static_cast<std::size_t>(text_width_) * text_height_, 0);
    text_drawn_ = ~uint64_t{0};
    if (!is_xrgb(surface_))
        converted_.assign(static_cast<std::size_t>(view_.w) * static_cast<std::size_t>(view_.h), 0);
    rects_.assign(static_cast<std::size_t>(view_.h / 2 + 1), SDL_Rect{});
    // The bars around the picture, once per size; the whole window is drawn and sent anew.
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    showing_ = Showing::Nothing;
    present_all_ = true;
    dirty_ = true;
}

void WindowPresenter::run() {
    while (!stopping_) {
        if (mailbox_.take())
            dirty_ = true;
        SDL_Event event;
        while (window_ != nullptr && SDL_PollEvent(&event) != 0)
            handle_event(event);
        if (window_ != nullptr) {
            pointer_.show_cursor_while_wanted();
            if (status_.take(std::chrono::steady_clock::now(), settings_.title, status_title_))
                SDL_SetWindowTitle(window_, status_title_.c_str());
        }
        if (window_ == nullptr) {
            const auto slice = RetraceClock::Clock::now() + kEventSlice;
            mailbox_.wait(slice, slice, FrameMailbox::kPostsNeverWake);
            continue;
        }
        const auto now = settings_.clock->now();
        const int64_t refresh = settings_.retrace.refresh_at(now);
        if (dirty_ && visible_ && refresh != last_refresh_) {
            draw();
            last_refresh_ = refresh;
            dirty_ = false;
        }
        // Then to sleep until the window has something to show: the next refresh when a screen
        // is waiting already or comes in this refresh, else the first screen finished after this
        // refresh. However fast screens come, the thread wakes about once a refresh; without
        // screens it still looks at its events every kLongestSleep. The time is read off the
        // host's clock and slept on the steady one.
        const auto steady_now = RetraceClock::Clock::now();
        const auto at_start_of = [&](int64_t n) {
            return steady_now + std::clamp<RetraceClock::Clock::duration>(
                                    settings_.retrace.refresh_start(n) - now,
                                    RetraceClock::Clock::duration::zero(), kLongestSleep);
        };
        const auto next_refresh = at_start_of(refresh + 1);
        mailbox_.wait(next_refresh, dirty_ ? next_refresh : at_start_of(refresh + 2),
                      visible_ ? last_refresh_ + 1 : FrameMailbox::kPostsNeverWake);
    }
}

void WindowPresenter::draw() {
    if (surface_ == nullptr || view_.w <= 0 || view_.h <= 0)
        return;
    ++frames_shown_;
    const PostedScreen& shown = mailbox_.shown();
    bool recolour = showing_ == Showing::Nothing;
    if (std::memcmp(shown.palette.data(), colours_for_.data(), colours_for_.size()) != 0 ||
        recolour) {
        const auto expanded = expand_palette(shown.palette);
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            colours_[i] = 0xFF000000u | uint32_t{expanded[i].r} << 16 |
                          uint32_t{expanded[i].g} << 8 | uint32_t{expanded[i].b};
        }
        colours_for_ = shown.palette;
        recolour = true;
    }
    // Only the rows that differ from what the window shows are drawn and sent; an unchanged
    // screen costs nothing but these comparisons.
    std::span<const uint8_t> changed;  // empty: every row
    if (shown.graphics && showing_ == Showing::Picture && !recolour) {
        bool any = false;
        for (int row = 0; row < kSurfaceHeight; ++row) {
            const auto offset = static_cast<std::size_t>(surface_offset(row, 0));
            const bool differs = std::memcmp(shown.pixels.data() + offset,
                                             picture_shown_.data() + offset, kSurfaceWidth) != 0;
            changed_rows_[static_cast<std::size_t>(row)] = differs ? 1 : 0;
            any = any || differs;
        }
        if (!any) {
            present({});
            return;
        }
        changed = changed_rows_;
    }
    const bool text_shrunk = text_width_ != kTextPixelWidth || text_height_ != kTextPixelHeight;
    if (!shown.graphics) {
        if (showing_ == Showing::Text && shown.text.changes() == text_drawn_) {
            present({});
            return;
        }
        if (shown.text.changes() != text_drawn_) {
            render_text_screen(shown.text, text_pixels_);
            if (text_shrunk)
                text_shrinker_.shrink(text_pixels_.data(), text_shrunk_.data());
            text_drawn_ = shown.text.changes();
        }
    }
    const auto scale_into = [&](uint32_t* target, int pitch_pixels) {
        if (shown.graphics)
            return scaler_.scale(shown.pixels, colours_, changed, target, pitch_pixels);
        const uint32_t* text = text_shrunk ? text_shrunk_.data() : text_pixels_.data();
        const int text_width = text_width_;
        return text_scaler_.scale(
            [text, text_width](int row) {
                return text + static_cast<std::ptrdiff_t>(row) * text_width;
            },
            {}, target, pitch_pixels);
    };

    if (SDL_MUSTLOCK(surface_))
        SDL_LockSurface(surface_);
    std::span<const RowBand> bands;
    // Into the window's pixels straight away when they are laid out as ours.
    if (is_xrgb(surface_)) {
        auto* origin = static_cast<uint8_t*>(surface_->pixels) +
                       static_cast<std::ptrdiff_t>(view_.y) * surface_->pitch + view_.x * 4;
        bands = scale_into(reinterpret_cast<uint32_t*>(origin), surface_->pitch / 4);
    } else {
        bands = scale_into(converted_.data(), view_.w);
        for (const RowBand& band : bands) {
            auto* origin = static_cast<uint8_t*>(surface_->pixels) +
                           static_cast<std::ptrdiff_t>(view_.y + band.first) * surface_->pitch +
                           view_.x * surface_->format->BytesPerPixel;
            SDL_ConvertPixels(view_.w, band.end - band.first, SDL_PIXELFORMAT_ARGB8888,
                              converted_.data() + static_cast<std::ptrdiff_t>(band.first) * view_.w,
                              view_.w * 4, surface_->format->format, origin, surface_->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface_))
        SDL_UnlockSurface(surface_);
    if (shown.graphics) {
        picture_shown_ = shown.pixels;
        showing_ = Showing::Picture;
    } else {
        showing_ = Showing::Text;
    }
    present(bands);
}

void WindowPresenter::present(std::span<const RowBand> bands) {
    if (present_all_) {
        SDL_UpdateWindowSurface(window_);
        present_all_ = false;
        return;
    }
    const std::span<const SDL_Rect> rects = update_rects(bands, view_.y, surface_->w, rects_);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void WindowPresenter::handle_event(const SDL_Event& event) {
    pointer_.handle(event, window_, view_);
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            close_window();
            key_typed_.notify_all();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    close_window();
                    key_typed_.notify_all();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    lay_out();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    visible_ = false;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window's pixels still hold the picture: only sent again.
                    visible_ = true;
                    present_all_ = true;
                    dirty_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            for_each_text_code(event.text.text, [this](uint8_t code) { push_keys({code}); });
            break;
        default:
            break;
    }
}

void WindowPresenter::handle_key(const SDL_KeyboardEvent& key) {
    const KeyAction action = map_key(key.keysym.sym, key.keysym.mod);
    switch (action.kind) {
        case KeyAction::Kind::Character:
            push_keys({action.code});
            break;
        case KeyAction::Kind::Extended:
            push_keys({0, action.code});
            break;
        case KeyAction::Kind::ToggleFullscreen:
            if (key.repeat == 0) {
                set_fullscreen(!fullscreen_);
                lay_out();
            }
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

void WindowPresenter::set_fullscreen(bool on) {
    if (managed_) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
            fullscreen_ = on;
        return;
    }
    // No window manager to ask: the window itself is made to cover the display, without a
    // border, and given its place back after.
    if (on) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
            std::fprintf(stderr, "relief: no fullscreen: the display's size is unknown (%s)\n",
                         SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    }
    fullscreen_ = on;
}

void WindowPresenter::save_screenshot() {
    const PostedScreen& shown = mailbox_.shown();
    // The message names the file wherever the run was started from; a folder that is missing
    // is made, as a capture's is.
    std::error_code ignored;
    const std::filesystem::path folder =
        std::filesystem::absolute(settings_.screenshot_folder, ignored).lexically_normal();
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path path = unused_numbered_path(folder, "screenshot");
    std::string error;
    const bool saved = shown.graphics ? write_indexed_png(path, shown.pixels.data(), shown.palette,
                                                          error, Placing::KeepExisting)
                                      : save_text_screen(path, shown.text, error);
    // The message must not run on from the progress dots or a report without a newline.
    if (::isatty(STDERR_FILENO) != 0 && settings_.console_at_line_start &&
        !settings_.console_at_line_start()) {
        std::fputc('\n', stderr);
    }
    // The folder is a setting's, which can hold any byte.
    constexpr std::size_t kPathChars = 4096;
    if (saved)
        std::fprintf(stderr, "relief: screenshot saved as %s\n",
                     printable_text(path.string(), kPathChars).c_str());
    else
        std::fprintf(stderr, "relief: screenshot not saved: %s\n",
                     printable_text(error, kPathChars).c_str());
}

bool WindowPresenter::save_text_screen(const std::filesystem::path& path, const TextScreen& text,
                                       std::string& error) {
    // As the window shows it, at its own 640 x 400: two colours, so two palette entries.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight);
    render_text_screen(text, pixels);
    std::vector<uint8_t> indices(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        indices[i] = pixels[i] == kTextForeground ? 1 : 0;
    const auto rgb = [](uint32_t argb) {
        return Rgb{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                   static_cast<uint8_t>(argb)};
    };
    const Rgb colours[] = {rgb(kTextBackground), rgb(kTextForeground)};
    return write_indexed_png(path, {indices.data(), kTextPixelWidth, kTextPixelHeight, colours},
                             error, Placing::KeepExisting);
}

}  // namespace relief

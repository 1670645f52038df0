#include "hosts/terminal/terminal_host.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "core/surface.h"
#include "hosts/process/exit_signals.h"
#include "hosts/process/terminal_mode.h"
#include "hosts/terminal/frame_diff_encoder.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "hosts/terminal/status_row.h"
#include "hosts/terminal/terminal_graphics.h"
#include "hosts/terminal/terminal_probe.h"
#include "hosts/terminal/window_size_signal.h"

namespace relief {

namespace {

// Refreshes (about a quarter of a second) after a new layout before it is drawn whole again.
constexpr int64_t kSettleRefreshes = 18;

// The alternate screen with the cursor hidden, and back to the normal screen with the cursor
// shown. Leaving starts with an Esc, which also ends any sequence a frame left half-sent, and
// ends synchronized output in case a frame was cut short inside it.
constexpr char kEnterPicture[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kResumePicture[] = "\x1b[?1049h\x1b[?25l";
constexpr char kLeavePicture[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";

// Writes all of the text to a blocking descriptor; a closed terminal takes nothing.
void write_all(int fd, const char* text, std::size_t count) {
    while (count != 0) {
        const ssize_t n = ::write(fd, text, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        count -= static_cast<std::size_t>(n);
    }
}

// How long the terminal has to answer the start-up queries: a round trip over any link worth
// drawing over. Only a terminal that answers nothing waits this long.
constexpr std::chrono::milliseconds kAnswerTimeout{1000};

bool on_terminal() {
    return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
}

// TERM unset, empty or "dumb" (an editor's shell buffer, say) takes no escape sequences.
bool term_takes_escapes(const EnvironmentLookup& environment) {
    const char* term = environment("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

// RELIEF_TERMINAL_GRAPHICS, checked before anything runs.
GraphicsSetting graphics_setting(const EnvironmentLookup& environment) {
    std::string unused;
    return parse_graphics_setting(environment("RELIEF_TERMINAL_GRAPHICS"), unused)
        .value_or(GraphicsSetting::Auto);
}

// The terminal is asked once per process: whether the host can run and how it draws both
// depend on the answers. The terminal is in raw input meanwhile, so the answers are not echoed,
// and given back at once; an exit signal meanwhile ends the wait, and the run then at its
// first step.
const TerminalAnswers& terminal_answers(const EnvironmentLookup& environment) {
    static std::optional<TerminalAnswers> answers;
    if (!answers) {
        install_exit_signal_handlers();
        std::fflush(stdout);
        if (enter_raw_input(STDIN_FILENO)) {
            const bool ask_graphics =
                probe_for_graphics(graphics_setting(environment), environment("TMUX"));
            answers = ask_terminal(STDIN_FILENO, STDOUT_FILENO, terminal_queries(ask_graphics),
                                   kAnswerTimeout, steady_host_clock());
            restore_terminal_now();
        } else {
            answers = TerminalAnswers{};
        }
    }
    return *answers;
}

// How to draw after the terminal's answers.
TerminalDrawing drawing_for(const EnvironmentLookup& environment, const TerminalAnswers& answers) {
    std::string unused;
    const char* tmux = environment("TMUX");
    return {choose_colour_depth(*parse_colour_setting(environment("RELIEF_COLOURS"), unused),
                                environment("COLORTERM"), answers.true_colour),
            choose_terminal_graphics(graphics_setting(environment), tmux, answers.kitty_graphics),
            tmux != nullptr && *tmux != '\0', answers.pixel_mouse};
}

// The query for a host that runs already: the terminal is in raw input, and stays so. The
// lookup is the run's, which lasts as long as the host.
AskTerminal ask_during_the_run(const EnvironmentLookup& environment) {
    return [environment]() -> std::optional<TerminalDrawing> {
        const bool ask_graphics =
            probe_for_graphics(graphics_setting(environment), environment("TMUX"));
        const TerminalAnswers answers =
            ask_terminal(STDIN_FILENO, STDOUT_FILENO, terminal_queries(ask_graphics),
                         kAnswerTimeout, steady_host_clock());
        if (!answers.answered)
            return std::nullopt;
        return drawing_for(environment, answers);
    };
}

bool terminal_host_possible(const HostSetup& setup, bool named, std::string& reason) {
    if (!on_terminal()) {
        reason = "standard input and output must be a terminal";
        return false;
    }
    if (!term_takes_escapes(setup.environment)) {
        reason = "TERM is unset or dumb: this terminal takes no escape sequences";
        return false;
    }
    // Picked as the best host, the terminal is asked once the program's text is on it.
    if (named && !terminal_answers(setup.environment).answered) {
        reason = "the terminal answered no query within a second: it shows no escape sequences";
        return false;
    }
    return true;
}

}  // namespace

TerminalHost::TerminalHost(const HostOptions& options, FrameCapture capture, ColourDepth depth,
                           TerminalGraphics graphics, HostClock& clock)
    : TerminalHost(options, std::move(capture), AskTerminal(), clock) {
    draw_with({depth, graphics});
}

TerminalHost::TerminalHost(const HostOptions& options, FrameCapture capture, AskTerminal ask,
                           HostClock& clock)
    : HostBase(options, std::move(capture), RetraceWait::Paced, Pacing::Display, RawInput::Always,
               clock),
      ask_(std::move(ask)),
      output_(STDOUT_FILENO) {
    watch_window_size();
    resumes_seen_ = terminal_resume_count();
}

void TerminalHost::draw_with(const TerminalDrawing& drawing) {
    depth_ = drawing.depth;
    cell_shapes_ = CellShapeChoice(drawing.inside_tmux);
    pixel_mouse_ = drawing.pixel_mouse;
    leave_text_ = kLeavePicture;
    if (drawing.graphics == TerminalGraphics::Kitty) {
        kitty_ = std::make_unique<KittyFrameEncoder>(kSurfaceWidth, kSurfaceHeight);
        // Leaving ends a frame cut short and deletes the image first: the normal screen never
        // shows it, and the terminal does not keep its pixels.
        leave_text_ = std::string(kKittyEndCutShortFrame) + kKittyDeletePicture + kLeavePicture;
    }
    // Made before the picture starts: a signal handler may read them at any moment after they
    // are handed over.
    leave_with_pointer_ = std::string(kPointerReportsOff) + leave_text_;
    resume_with_pointer_ = kResumePicture + std::string(pointer_reports_on(PointerUnits::Cells));
    resume_with_pixel_pointer_ =
        kResumePicture + std::string(pointer_reports_on(PointerUnits::Pixels));
}

TerminalHost::~TerminalHost() {
    restore();
}

void TerminalHost::frame_finished() {
    if (picture_on_)
        present_if_due();
}

void TerminalHost::mode_changed(ModeChange change) {
    if (change == ModeChange::EnteredGraphics)
        enter_picture();
    if (change == ModeChange::LeftGraphics)
        leave_picture();
}

void TerminalHost::palette_changed() {
    colours_ = expand_palette(screen_state().palette());
}

void TerminalHost::idle_until(RetraceClock::Clock::time_point deadline) {
    // The wait for the next refresh is the time the rest of the last frame can go out in.
    while (picture_on_ && output_.pending()) {
        const auto progress = output_.flush();
        if (progress == TerminalOutput::Progress::Closed)
            terminal_closed();
        if (progress == TerminalOutput::Progress::Done) {
            if (kitty_)
                send_status_if_new();
            break;
        }
        const auto room = output_.wait_for_room(clock().outside_wait(deadline));
        if (room == TerminalOutput::Room::TimeUp)
            break;
        if (room == TerminalOutput::Room::Interrupted)
            exit_if_signalled();
    }
    HostBase::idle_until(deadline);
}

void TerminalHost::release_display() {
    drop_output();
    picture_on_ = false;
}

void TerminalHost::drop_output() {
    frame_cut_short_ = frame_cut_short_ || output_.pending();
    output_.drop();
}

void TerminalHost::enter_picture() {
    std::fflush(stdout);
    if (ask_) {
        const std::optional<TerminalDrawing> drawing = ask_();
        ask_ = nullptr;
        exit_if_signalled();
        if (drawing) {
            draw_with(*drawing);
        } else {
            unseen_ = true;
            run_unseen();
        }
    }
    if (unseen_)
        return;
    // The way back is known before the picture starts, so a crash at any moment leaves it.
    picture_on_ = true;
    set_restore_text();
    write_all(STDOUT_FILENO, kEnterPicture, sizeof kEnterPicture - 1);
    set_output_processing(false);
    take_window_size_change();
    lay_out();
}

void TerminalHost::leave_picture() {
    if (unseen_)
        return;
    if (pointer_on_)
        pointer_reports(false);
    picture_on_ = false;
    drop_output();
    frame_cut_short_ = false;  // the leave text ends it
    set_terminal_restore_text(STDOUT_FILENO, "", "");
    set_output_processing(true);
    write_all(STDOUT_FILENO, leave_text_.data(), leave_text_.size());
    // The normal screen comes back with the cursor after the progress dots; the report then
    // starts on a fresh line.
}

void TerminalHost::lay_out() {
    const TerminalSize size = terminal_size(STDOUT_FILENO);
    // The status line, when there is one, has the terminal's last row; the border keeps off it.
    const int status_rows = status_row_on_ && size.rows > 1 ? 1 : 0;
    fit_ = fit_picture(size.columns, size.rows - status_rows, cell_shapes_.choose(size));
    border_ = {size.columns, size.rows - status_rows, kNoInk};
    border_shown_ = kNoInk;
    // Pixel mouse reports count the terminal's own pixels.
    cell_ = {size.pixel_width / size.columns, size.pixel_height / size.rows};
    terminal_columns_ = size.columns;
    status_fits_ = fit_.top + fit_.rows < size.rows;
    status_pending_ = status_row_on_;
    last_refresh_ = -1;
    if (kitty_) {
        // Every kitty frame is whole and placed anew: only the border is drawn in cells.
        border_update_.resize(frame_diff_capacity(fit_, border_));
        return;
    }
    scaler_.set_fit(fit_);
    const auto cells = static_cast<std::size_t>(fit_.columns) * static_cast<std::size_t>(fit_.rows);
    shown_.assign(cells, Cell{});
    next_.assign(cells, Cell{});
    // The status row rides on each frame's update, after its cells.
    update_.resize(frame_diff_capacity(fit_, border_) + kStatusRowCapacity);
    redraw_whole_ = true;
    settled_redraw_refresh_ = retrace().refresh_at(clock().now()) + kSettleRefreshes;
}

void TerminalHost::present_if_due() {
    if (take_window_size_change()) {
        drop_output();  // half a frame for the old size would only be overdrawn
        lay_out();
    }
    if (const unsigned resumes = terminal_resume_count(); resumes != resumes_seen_) {
        // The shell had the terminal meanwhile, and it may have changed size too.
        resumes_seen_ = resumes;
        drop_output();
        lay_out();
    }
    const auto progress = output_.flush();
    if (progress == TerminalOutput::Progress::Closed)
        terminal_closed();
    if (progress == TerminalOutput::Progress::Behind)
        return;

    const int64_t refresh = retrace().refresh_at(clock().now());
    if (refresh == last_refresh_)
        return;
    if (output_.queued() != 0)
        return;  // the terminal has not taken the last frame yet
    last_refresh_ = refresh;
    if (settled_redraw_refresh_ >= 0 && refresh >= settled_redraw_refresh_) {
        settled_redraw_refresh_ = -1;
        redraw_whole_ = true;
        border_shown_ = kNoInk;
    }
    const Border border = border_due();
    if (kitty_) {
        if (border.ink != kNoInk) {
            const std::size_t count = encode_border_update(border, fit_, depth_, border_update_);
            const auto sent = output_.send(border_update_.data(), count);
            if (sent == TerminalOutput::Progress::Closed)
                terminal_closed();
            if (sent == TerminalOutput::Progress::Behind)
                return;  // the frame follows at a later refresh, once this is out
        }
        const KittyFrameStart start =
            frame_cut_short_ ? KittyFrameStart::AfterCutShortFrame : KittyFrameStart::Clean;
        frame_cut_short_ = false;
        const std::span<const char> frame =
            kitty_->encode(screen_state().screen(), colours_, fit_, start);
        if (output_.send(frame.data(), frame.size()) == TerminalOutput::Progress::Closed)
            terminal_closed();
        send_status_if_new();  // once the image is out
        return;
    }

    scaler_.scale(screen_state().screen().data(), colours_, depth_, next_, shown_);
    const UpdateStart start = redraw_whole_ ? UpdateStart::Whole : UpdateStart::FromPrevious;
    std::size_t count = encode_frame_diff(shown_, next_, fit_, depth_, start, border, update_);
    // A whole redraw draws the status row again too.
    if (status_row_on_ && status_fits_ && (status_pending_ || redraw_whole_)) {
        status_pending_ = false;
        count += encode_status_row(
            status_line(), fit_.top + fit_.rows, terminal_columns_,
            std::span<char, kStatusRowCapacity>(update_.data() + count, kStatusRowCapacity));
    }
    redraw_whole_ = false;
    shown_.swap(next_);
    if (output_.send(update_.data(), count) == TerminalOutput::Progress::Closed) {
        terminal_closed();
    }
}

Border TerminalHost::border_due() {
    // The nearest colour, undithered: a flat bar of blanks has no second colour to mix in.
    const uint32_t ink = ink_for(colours_[0], depth_);
    Border border = border_;
    border.ink = ink == border_shown_ ? kNoInk : ink;
    border_shown_ = ink;
    return border;
}

void TerminalHost::set_restore_text() {
    if (!picture_on_) {
        set_terminal_restore_text(STDOUT_FILENO, "", "");
        return;
    }
    if (!pointer_on_) {
        set_terminal_restore_text(STDOUT_FILENO, leave_text_.c_str(), kResumePicture);
        return;
    }
    // Back from Ctrl+Z the reports come on again with the picture.
    const std::string& resume =
        pointer_units_ == PointerUnits::Pixels ? resume_with_pixel_pointer_ : resume_with_pointer_;
    set_terminal_restore_text(STDOUT_FILENO, leave_with_pointer_.c_str(), resume.c_str());
}

void TerminalHost::pointer_reports(bool on) {
    if (on == pointer_on_ || (on && !picture_on_))
        return;
    // The switch goes out whole, after nothing: a frame still on its way is given up.
    if (output_.pending()) {
        drop_output();
        redraw_whole_ = true;
    }
    pointer_on_ = on;
    std::string_view sequence = kPointerReportsOff;
    if (on) {
        pointer_units_ = choose_pointer_units(pixel_mouse_, cell_);
        sequence = pointer_reports_on(pointer_units_);
    }
    // Ends a synchronized update a dropped frame may have left open.
    write_all(STDOUT_FILENO, kEndSynchronizedUpdate, sizeof kEndSynchronizedUpdate - 1);
    write_all(STDOUT_FILENO, sequence.data(), sequence.size());
    set_restore_text();
}

std::optional<PointerPosition> TerminalHost::host_pointer() {
    const std::optional<MouseReport> report = keys().mouse();
    if (!pointer_on_ || !report)
        return std::nullopt;
    return terminal_pointer_to_screen(*report, fit_, cell_, pointer_units_);
}

void TerminalHost::status_changed() {
    const bool wanted = !status_line().empty();
    status_pending_ = true;
    if (wanted != status_row_on_) {
        status_row_on_ = wanted;
        if (picture_on_) {
            drop_output();
            lay_out();
        }
    }
}

void TerminalHost::send_status_if_new() {
    // Only after everything else: a send replaces what is still to go out.
    if (!status_pending_ || !status_row_on_ || !status_fits_ || output_.pending())
        return;
    status_pending_ = false;
    const std::size_t count =
        encode_status_row(status_line(), fit_.top + fit_.rows, terminal_columns_, status_bytes_);
    if (output_.send(status_bytes_.data(), count) == TerminalOutput::Progress::Closed)
        terminal_closed();
}

void TerminalHost::terminal_closed() {
    // Nobody is left to show the picture or type a key: end as a hang-up would.
    exit_program(128 + SIGHUP);
}

}  // namespace relief

namespace relief {

const HostEntry kTerminalHostEntry{
    "terminal",
    [](const HostSetup& setup, bool named, std::string& reason) {
        return terminal_host_possible(setup, named, reason);
    },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        if (setup.options.display.empty()) {
            return std::make_unique<TerminalHost>(setup.options, std::move(capture),
                                                  ask_during_the_run(setup.environment));
        }
        // Asked already, before anything ran.
        const TerminalDrawing drawing =
            drawing_for(setup.environment, terminal_answers(setup.environment));
        return std::make_unique<TerminalHost>(
            setup.options, std::move(capture),
            [drawing]() -> std::optional<TerminalDrawing> { return drawing; });
    },
    [](const EnvironmentLookup& environment, std::string& error) {
        return parse_colour_setting(environment("RELIEF_COLOURS"), error).has_value() &&
               parse_graphics_setting(environment("RELIEF_TERMINAL_GRAPHICS"), error).has_value();
    },
};

}  // namespace relief

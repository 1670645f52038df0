/*
 * Carries the program's console, keys, frames and files over one screen state, one clock and one
 * key source. The key poll marks the end of a frame: it paces the program, counts the frame and
 * hands it to the host's hook. Exit signals are only looked up at polls, reads and waits, and the
 * run then ends through exit_program. Whichever way it ends, restore does the giving back once,
 * guarded by its flag.
 */
#include "hosts/contract/host_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "hosts/process/exit_signals.h"
#include "hosts/process/terminal_mode.h"

namespace relief {

// A pace set in the options wins over the host's default.
HostBase::HostBase(const HostOptions& options, FrameCapture capture, RetraceWait retrace,
                   Pacing pacing, RawInput raw, HostClock& clock, ConsoleDots dots)
    : screen_(std::move(capture)),
      clock_(clock),
      retrace_(clock.now()),
      retrace_wait_(retrace),
      pacing_(options.pace.value_or(pacing)),
      pace_setting_(options.pace),
      keys_scripted_(options.key_script.has_value()),
      pointer_script_(options.pointer_script) {
    install_exit_signal_handlers();
    // The process clock leaves out the time the run spends stopped; a clock a test gives is
    // its own.
    call_on_continue(steady_host_clock_continued);
    stdout_is_terminal_ = ::isatty(STDOUT_FILENO) != 0;
    // On a terminal the text and the dots must appear in the order they are produced.
    if (stdout_is_terminal_)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (dots == ConsoleDots::ControllingTerminal)
        open_dots_terminal();
    // The callback lets an exit signal end the run from inside the key source.
    keys_ = make_key_source(options.key_script, raw, [this] { exit_if_signalled(); });
}

// A derived host is already gone here, so release_display would reach only the empty base version.
// That is why derived destructors call restore first and this call then does nothing.
HostBase::~HostBase() {
    restore();
    if (dots_fd_ >= 0)
        ::close(dots_fd_);
}

void HostBase::open_dots_terminal() {
    // O_NOCTTY keeps the open from changing the controlling terminal. On failure the descriptor
    // stays -1 and the dots go to standard output.
    if (dots_fd_ < 0)
        dots_fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

void HostBase::console_print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Empty text leaves the cursor where it was, so the flag must not change.
    if (!text.empty())
        at_line_start_ = text.back() == '\n';
}

void HostBase::console_put_char(char c) {
    at_line_start_ = c == '\n';
    if (dots_fd_ >= 0) {
        // The dot bypasses stdio's buffer, so earlier text has to leave first. If the write fails,
        // the dot falls through to standard output.
        std::fflush(stdout);
        if (::write(dots_fd_, &c, 1) == 1)
            return;
    }
    std::fputc(c, stdout);
}

bool HostBase::key_waiting() {
    exit_if_signalled();
    clock_.note_running();
    if (screen_.graphics()) {
        // A program that never waits for the retrace (ReliefThree) would otherwise finish
        // hundreds of frames per refresh, each shown at an unrelated light position. Held here,
        // it shows every frame it draws, one per refresh, and reports the rate that was seen.
        if (pacing_ == Pacing::Display && !waited_for_retrace_)
            sleep_until_next_refresh();
        // Cleared per frame: a program that waited for the retrace is not held a second time, and
        // the next frame must wait anew.
        waited_for_retrace_ = false;
        ++frames_finished_;
    }
    if (screen_.frame_finished())
        frame_finished();
    return keys_waiting();
}

uint8_t HostBase::read_key() {
    exit_if_signalled();
    return next_key();
}

void HostBase::want_pointer(bool wanted) {
    // Repeated requests stop here, so pointer_reports sees only real changes.
    if (wanted == pointer_wanted_)
        return;
    pointer_wanted_ = wanted;
    if (!pointer_script_)
        pointer_reports(wanted);
}

std::optional<PointerPosition> HostBase::pointer() {
    if (!pointer_wanted_)
        return std::nullopt;
    // The script is looked up by frame count, not by time, so a run repeats the same way at any
    // speed.
    if (pointer_script_)
        return scripted_pointer_at(*pointer_script_, frames_finished_);
    return host_pointer();
}

void HostBase::show_status(std::string_view line) {
    // Cut before comparing: two long lines that differ only after byte 160 count as the same and
    // cause no redraw.
    line = line.substr(0, status_.size());
    if (line == status_line())
        return;
    std::copy(line.begin(), line.end(), status_.begin());
    status_length_ = line.size();
    status_changed();
}

void HostBase::set_video_mode(VideoMode mode) {
    const ModeChange change = screen_.set_mode(mode);
    // The host hears of the switch before any text is written, so it can put its picture away
    // first.
    mode_changed(change);
    if (change == ModeChange::LeftGraphics)
        start_text_on_fresh_line();
    if (change == ModeChange::EnteredGraphics && tell_unseen_) {
        tell_unseen_ = false;
        // On a line of its own, after the progress dots.
        if (::isatty(STDERR_FILENO) != 0 && !at_line_start_)
            std::fputc('\n', stderr);
        std::fputs(
            "relief: no picture here (no desktop, and no terminal that draws it); "
            "a key ends the run\n",
            stderr);
    }
}

void HostBase::run_unseen() {
    // A person can press a key, so the run is paced to be watched; a script or piped input has
    // nobody to wait for. An explicit pace setting still wins in both cases.
    if (!keys_scripted_ && ::isatty(STDIN_FILENO) != 0) {
        retrace_wait_ = RetraceWait::Paced;
        pacing_ = pace_setting_.value_or(Pacing::Display);
        tell_unseen_ = true;
        open_dots_terminal();
        return;
    }
    retrace_wait_ = RetraceWait::Immediate;
    pacing_ = pace_setting_.value_or(Pacing::Max);
}

void HostBase::upload_palette(const Palette& palette) {
    screen_.set_palette(palette);
    palette_changed();
}

void HostBase::wait_vertical_retrace() {
    exit_if_signalled();
    waited_for_retrace_ = true;
    if (retrace_wait_ == RetraceWait::Paced)
        sleep_until_next_refresh();
}

void HostBase::sleep_until_next_refresh() {
    idle_until(retrace_.next_refresh_after(clock_.now()));
}

void HostBase::idle_until(RetraceClock::Clock::time_point deadline) {
    // A false return means the sleep ended early, perhaps by a signal. If no exit is pending, it
    // resumes towards the same deadline.
    while (!clock_.sleep_until(deadline))
        exit_if_signalled();
}

void HostBase::pause_ms(unsigned milliseconds) {
    // The end is fixed once, so a 500 ms pause interrupted after 200 ms sleeps only the remaining
    // 300.
    const auto until = clock_.now() + std::chrono::milliseconds(milliseconds);
    while (!clock_.sleep_until(until))
        exit_if_signalled();
    exit_if_signalled();
}

void HostBase::exit_program(int status) {
    // std::exit does not unwind the stack, so a host owned by a caller would not be destroyed; the
    // terminal must be given back here.
    restore();
    std::fflush(stdout);
    std::exit(status);
}

uint8_t* HostBase::alloc_block(uint16_t paragraphs) {
    // A paragraph is 16 bytes, so the largest request, 65535, is 1,048,560 bytes.
    return heap_.allocate(std::size_t{paragraphs} * 16);
}

void HostBase::free_block(uint8_t* block) {
    heap_.release(block);
}

FileHandle HostBase::open_read_only(const char* name) {
    // Non-blocking, so that a FIFO cannot hang the open; anything but a regular file is refused.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kNoFile;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    return fd;
}

void HostBase::read_bytes(FileHandle file, uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    // One read may return less than asked, so it goes on until count is reached. End of file or an
    // error stops it, and the rest of destination stays as it was.
    while (done < count) {
        const ssize_t got = ::read(file, destination + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
}

void HostBase::close_file(FileHandle file) {
    ::close(file);
}

void HostBase::start_text_on_fresh_line() {
    if (!stdout_is_terminal_)
        return;
    std::fflush(stdout);
    [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, "\r\n", 2);
    at_line_start_ = true;
}

void HostBase::end_open_line() {
    if (!stdout_is_terminal_ || at_line_start_)
        return;
    at_line_start_ = true;
    std::fflush(stdout);
    // A terminal that has stopped reading must not hold the end up.
    write_to_terminal_now(STDOUT_FILENO, "\n");
}

TickCount HostBase::read_ticks() {
    return clock_.ticks();
}

void HostBase::restore() {
    if (restored_)
        return;
    // Set before the work, so a nested call returns at once. The display goes first, then the
    // terminal settings, and the closing newline last, so that it lands on the restored screen.
    restored_ = true;
    release_display();
    restore_terminal_now();
    end_open_line();
}

void HostBase::exit_if_signalled() {
    const int signal_number = pending_exit_signal();
    // SIGINT, which is 2, gives status 130.
    if (signal_number != 0)
        exit_program(128 + signal_number);
}

}  // namespace relief

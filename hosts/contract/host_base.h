#pragma once
// What every host does the same way: the console, files, blocks, the clock, pauses, the exit and
// the exit signals, the screen state, the keys and the retrace. A host adds how a finished
// screen is shown (the presenter hooks below) and, if it has input of its own, its keys.

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/block_heap.h"
#include "core/platform.h"
#include "hosts/clocks/host_clock.h"
#include "hosts/clocks/retrace_clock.h"
#include "hosts/contract/host_options.h"
#include "hosts/keys/key_source.h"
#include "hosts/keys/make_key_source.h"
#include "hosts/screen/screen_state.h"

namespace relief {

enum class RetraceWait {
    Immediate,  // returns at once: the program runs as fast as the machine allows
    Paced,      // waits for the next refresh of the 70.086 Hz retrace clock
};

// Where the progress dots go (console_put_char).
enum class ConsoleDots {
    // Straight to the controlling terminal, when there is one, as the PC wrote them to its
    // screen wherever standard output went; else into standard output.
    ControllingTerminal,
    // Into standard output with the rest of the text: a host with no screen (headless), unless a
    // person at a terminal watches its run (run_unseen).
    StandardOutput,
};

class HostBase : public Platform {
  public:
    // The options are checked already; the capture folder is opened by the caller. pacing is
    // the host's default when RELIEF_PACE is unset. The clock outlives the host.
    HostBase(const HostOptions& options, FrameCapture capture, RetraceWait retrace, Pacing pacing,
             RawInput raw, HostClock& clock, ConsoleDots dots = ConsoleDots::ControllingTerminal);
    ~HostBase() override;

    void console_print(std::string_view text) override;
    void console_put_char(char c) override;
    bool key_waiting() final;
    uint8_t read_key() final;
    void pause_ms(unsigned milliseconds) override;
    [[noreturn]] void exit_program(int status) override;
    uint8_t* alloc_block(uint16_t paragraphs) override;
    void free_block(uint8_t* block) override;
    FileHandle open_read_only(const char* name) override;
    void read_bytes(FileHandle file, uint8_t* destination, std::size_t count) override;
    void close_file(FileHandle file) override;
    void set_video_mode(VideoMode mode) final;
    void upload_palette(const Palette& palette) final;
    void wait_vertical_retrace() final;
    uint8_t* video_memory() final { return screen_.screen().data(); }
    TickCount read_ticks() override;
    bool has_386() override { return true; }
    // Under RELIEF_POINTER the script is the pointer, and the host's own reports stay off.
    void want_pointer(bool wanted) final;
    std::optional<PointerPosition> pointer() final;
    // Kept for the host to show (status_line); at most kMaxStatusBytes of it.
    void show_status(std::string_view line) final;

    // Gives the display and the terminal back, and on a terminal ends a line the program's
    // output left open (ReliefTwo's and ReliefThree's rate lines), so the shell's prompt gets
    // a line of its own. Runs once, however often it is called (the normal end, exit_program
    // and the destructors all call it); later calls do nothing.
    void restore();

    // Ends the run when an exit signal came in: everything restored, status 128 + signal.
    void exit_if_signalled();

    // True when nothing has been written to the console yet, or the last of it ended a line.
    // Any thread may ask.
    bool console_at_line_start() const { return at_line_start_.load(); }

    // True when capturing the frames failed during the run, which then is no success.
    bool capture_failed() const { return screen_.capture_failed(); }

  protected:
    // The presenter's hooks, all on the program's thread.
    // A finished frame is in screen_state(): called from every key_waiting in graphics mode.
    virtual void frame_finished() {}
    // After every mode switch, with the screen already blank.
    virtual void mode_changed(ModeChange /*change*/) {}
    // After every palette upload.
    virtual void palette_changed() {}
    // The keys as the program sees them; a host with input of its own merges it here.
    virtual bool keys_waiting() { return keys_->waiting(); }
    virtual uint8_t next_key() { return keys_->read(); }
    // A new status line is in status_line().
    virtual void status_changed() {}
    // Turns the host's own pointer reports on or off; called only when that changes, and never
    // under a pointer script.
    virtual void pointer_reports(bool /*on*/) {}
    // The host's own pointer over the picture while its reports are on: none by default, for a
    // host without one.
    virtual std::optional<PointerPosition> host_pointer() { return std::nullopt; }
    // Waits until the deadline (the next refresh, when a paced retrace wait or display pacing
    // holds the program); a host with output still to send may use the time to send it. The
    // default sleeps. Either way a signal must end the run (exit_if_signalled).
    virtual void idle_until(RetraceClock::Clock::time_point deadline);
    // Closes what the host opened for its display; called once, by restore, before the
    // terminal's settings are given back. Each host's destructor calls restore itself, so this
    // runs while the host is whole.
    virtual void release_display() {}

    // Nothing here shows the picture (no desktop, no terminal that draws). A run whose keys
    // come from a person at a terminal is then paced as a display would pace it, its dots go to
    // the terminal, and one line on standard error, when the picture would appear, says that
    // there is none and that a key ends the run; a scripted run (RELIEF_KEYS, or standard input not
    // a terminal) runs as fast as the machine allows, as headless.
    void run_unseen();

    const ScreenState& screen_state() const { return screen_; }
    KeySource& keys() { return *keys_; }
    static constexpr std::size_t kMaxStatusBytes = 160;
    std::string_view status_line() const { return {status_.data(), status_length_}; }
    // True when RELIEF_KEYS gives every key of the run.
    bool keys_scripted() const { return keys_scripted_; }
    HostClock& clock() const { return clock_; }
    const RetraceClock& retrace() const { return retrace_; }

  private:
    // Idles until the next refresh of the retrace clock begins.
    void sleep_until_next_refresh();
    // Back in text mode: the PC showed a blank screen there; on a terminal the report at least
    // starts on a fresh line. Redirected output gets nothing extra.
    void start_text_on_fresh_line();
    // A newline when standard output is a terminal and the last text did not end its line.
    void end_open_line();
    // The progress dots' way to the controlling terminal, when there is one.
    void open_dots_terminal();

    BlockHeap heap_;
    ScreenState screen_;
    std::unique_ptr<KeySource> keys_;
    HostClock& clock_;
    RetraceClock retrace_;
    RetraceWait retrace_wait_ = RetraceWait::Immediate;
    Pacing pacing_ = Pacing::Max;
    std::optional<Pacing> pace_setting_;  // RELIEF_PACE
    bool tell_unseen_ = false;            // the line that says there is no picture is due
    bool waited_for_retrace_ = false;     // since the last finished frame
    int dots_fd_ = -1;                    // the controlling terminal, when there is one
    bool stdout_is_terminal_ = false;
    bool keys_scripted_ = false;
    std::optional<std::vector<PointerStep>> pointer_script_;
    bool pointer_wanted_ = false;
    uint32_t frames_finished_ = 0;  // key polls in graphics mode: the frame under way
    std::array<char, kMaxStatusBytes> status_{};
    std::size_t status_length_ = 0;
    bool restored_ = false;
    std::atomic<bool> at_line_start_{true};
};

}  // namespace relief

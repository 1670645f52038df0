#pragma once
// A program run on a terminal of its own, as a user starts it from a terminal window: a pty of
// a chosen size is its controlling terminal and its three standard streams. The test holds
// both ends, so it can read what the program draws, type keys, read the terminal's settings
// at any moment, or stop reading, as a terminal that hangs would.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/end_to_end/spawn.h"

namespace relief::testing {

class PtySession {
  public:
    PtySession() = default;
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Whether the pty answers a request for the device attributes as a terminal would (it does
    // unless told otherwise); other queries go unanswered.
    void answer_queries(bool answer) { answer_queries_ = answer; }
    // Whether it also answers the kitty graphics query with OK, before the attributes, as a
    // terminal that shows such graphics does (it does not unless told).
    void answer_graphics(bool answer) { answer_graphics_ = answer; }
    // Opens the pty; false with a reason when it cannot.
    bool open(int columns, int rows, std::string& error);
    // Starts the program on it, in folder, with the test's environment without RELIEF_*, TERM
    // and COLORTERM, plus TERM=xterm-256color and the settings (which may give TERM another
    // value), with the given signals ignored from the start and the arguments after its name.
    void start(const std::string& binary, const std::filesystem::path& folder,
               const Settings& settings, const std::vector<int>& ignored_signals = {},
               const std::vector<std::string>& arguments = {});

    // The terminal's settings as they stand now.
    struct termios settings() const;
    // Waits until the program has switched the terminal to raw input (echo off).
    bool wait_for_raw_input(std::chrono::milliseconds timeout);
    // Reads what the program writes until text has appeared in all of it, or the time is up.
    bool read_until(std::string_view text, std::chrono::milliseconds timeout);
    // Reads everything the program writes, as fast as it comes, for the given time.
    void read_for(std::chrono::milliseconds duration);
    // Everything read so far.
    const std::string& output() const { return output_; }
    void type(std::string_view keys) const;
    // Gives the terminal a new size, as a terminal window does when resized (SIGWINCH follows).
    void resize(int columns, int rows) const;
    // What was typed and is still in the terminal's input, unread by the program; read here, so
    // call it once the program has ended.
    std::string unread_input() const;
    void send_signal(int signal_number) const;
    // True while the program has not ended.
    bool running() const;
    // Waits for the program to end, reading its output meanwhile unless told not to (a
    // terminal that has stopped reading); killed and timed_out past the timeout.
    RunResult wait(std::chrono::milliseconds timeout, bool keep_reading = true);

  private:
    // Reads what is there, waiting up to timeout for the first bytes; false at the end.
    bool read_some(std::chrono::milliseconds timeout);
    bool has_input() const;

    int leader_ = -1;    // the test's side of the pty
    int follower_ = -1;  // the program's side, kept open to read its settings
    pid_t pid_ = -1;
    std::string output_;
    std::size_t answered_up_to_ = 0;  // where the search for queries goes on
    std::size_t graphics_answered_up_to_ = 0;
    bool answer_queries_ = true;
    bool answer_graphics_ = false;
};

// Whether two terminal settings are the same in every flag and control character.
bool same_settings(const struct termios& a, const struct termios& b);

}  // namespace relief::testing

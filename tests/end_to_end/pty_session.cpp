/*
 * Runs a program on a pseudo-terminal and plays the terminal's part from the other end. Calls go
 * open, start, then any reading, typing or signalling, and wait last. Nearly all reading passes
 * through read_some, which appends to output_ and answers the start-up queries found there, so the
 * waiting methods also keep the program supplied with answers. Settings are read through the
 * follower descriptor, which stays open after the program has ended so that they can still be
 * compared.
 */
#include "tests/end_to_end/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace relief::testing {

PtySession::~PtySession() {
    // Still positive only when wait has not reaped the program, so a test that stops early leaves
    // neither a running child nor a zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (leader_ >= 0)
        ::close(leader_);
    if (follower_ >= 0)
        ::close(follower_);
}

bool PtySession::open(int columns, int rows, std::string& error) {
    // O_NOCTTY keeps the pty from becoming the test's own controlling terminal, and O_CLOEXEC
    // closes this descriptor in programs the test executes.
    leader_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (leader_ < 0 || ::grantpt(leader_) != 0 || ::unlockpt(leader_) != 0) {
        error = std::string("cannot open a pty: ") + std::strerror(errno);
        return false;
    }
    const char* name = ::ptsname(leader_);
    follower_ = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (follower_ < 0) {
        error = std::string("cannot open the pty's terminal: ") + std::strerror(errno);
        return false;
    }
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(follower_, TIOCSWINSZ, &size);
    return true;
}

void PtySession::start(const std::string& binary, const std::filesystem::path& folder,
                       const Settings& settings, const std::vector<int>& ignored_signals,
                       const std::vector<std::string>& arguments) {
    SpawnRequest request;
    request.binary = binary;
    request.arguments = arguments;
    request.folder = folder;
    // TERM sits at the front so that a caller's value replaces it below instead of adding a second
    // TERM entry.
    Settings all{{"TERM", "xterm-256color"}};
    for (const auto& setting : settings) {
        if (setting.first == "TERM")
            all.front().second = setting.second;
        else
            all.push_back(setting);
    }
    request.environment =
        child_environment({"RELIEF_", "DISPLAY=", "WAYLAND_DISPLAY=", "TERM=", "COLORTERM="}, all);
    request.terminal_descriptor = follower_;
    request.ignored_signals = ignored_signals;
    pid_ = spawn(request);
}

struct termios PtySession::settings() const {
    struct termios now {};
    ::tcgetattr(follower_, &now);
    return now;
}

bool PtySession::wait_for_raw_input(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Output is read between checks, so a program that writes or queries before switching echo
        // off is not held up.
        if ((settings().c_lflag & ECHO) == 0)
            return true;
        read_some(std::chrono::milliseconds(5));
    }
    return false;
}

bool PtySession::running() const {
    if (pid_ <= 0)
        return false;
    // WNOWAIT leaves an ended program unreaped, so wait can still collect its status. With
    // WNOHANG, si_pid stays 0 while there is nothing to report.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

bool PtySession::has_input() const {
    struct pollfd ready {
        leader_, POLLIN, 0
    };
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

// A timeout with nothing to read also returns true; false means that the read itself gave no
// bytes. Callers therefore keep their own deadlines.
bool PtySession::read_some(std::chrono::milliseconds timeout) {
    struct pollfd ready {
        leader_, POLLIN, 0
    };
    if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0)
        return true;
    char bytes[65536];
    const ssize_t n = ::read(leader_, bytes, sizeof bytes);
    if (n <= 0)
        return false;
    output_.append(bytes, static_cast<std::size_t>(n));
    if (answer_queries_) {
        // The graphics query goes out before the attributes', so its answer comes first too.
        constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,";
        constexpr std::string_view kGraphicsAnswer = "\x1b_Gi=31;OK\x1b\\";
        for (auto at = output_.find(kGraphicsQuery, graphics_answered_up_to_);
             answer_graphics_ && at != std::string::npos;
             at = output_.find(kGraphicsQuery, at + 1)) {
            [[maybe_unused]] const ssize_t w =
                ::write(leader_, kGraphicsAnswer.data(), kGraphicsAnswer.size());
        }
        constexpr std::string_view kQuery = "\x1b[c";
        constexpr std::string_view kAnswer = "\x1b[?62;22c";  // a VT220 with colour
        for (auto at = output_.find(kQuery, answered_up_to_); at != std::string::npos;
             at = output_.find(kQuery, at + 1)) {
            [[maybe_unused]] const ssize_t w = ::write(leader_, kAnswer.data(), kAnswer.size());
        }
        // Holding back one byte less than the query finds a query split between reads without
        // answering a whole one twice. With 10 bytes ending in the first two of the three, the
        // next search starts at 8 and matches once the third arrives.
        answered_up_to_ = output_.size() - std::min(output_.size(), kQuery.size() - 1);
        graphics_answered_up_to_ =
            output_.size() - std::min(output_.size(), kGraphicsQuery.size() - 1);
    }
    return true;
}

// Searches all output since the start, so text that was read earlier satisfies it at once.
bool PtySession::read_until(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline ||
            !read_some(std::chrono::milliseconds(10)))
            return output_.find(text) != std::string::npos;
    }
    return true;
}

void PtySession::read_for(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline && read_some(std::chrono::milliseconds(1))) {
    }
}

// Written to the leader, the bytes pass through the terminal's input handling like real keys, so
// the current settings decide about echo and line editing.
void PtySession::type(std::string_view keys) const {
    [[maybe_unused]] const ssize_t n = ::write(leader_, keys.data(), keys.size());
}

void PtySession::resize(int columns, int rows) const {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(follower_, TIOCSWINSZ, &size);
}

// In canonical mode a read would hand over only finished lines. With ICANON off and VMIN and VTIME
// at 0, reads return whatever is there and give 0 once it is empty, which ends the loop. TCSANOW
// keeps pending input, and the saved settings go back afterwards so that later comparisons hold.
std::string PtySession::unread_input() const {
    struct termios saved = settings();
    struct termios immediate = saved;
    immediate.c_lflag &= static_cast<tcflag_t>(~ICANON);
    immediate.c_cc[VMIN] = 0;
    immediate.c_cc[VTIME] = 0;
    ::tcsetattr(follower_, TCSANOW, &immediate);
    std::string input;
    char bytes[256];
    for (ssize_t n; (n = ::read(follower_, bytes, sizeof bytes)) > 0;)
        input.append(bytes, static_cast<std::size_t>(n));
    ::tcsetattr(follower_, TCSANOW, &saved);
    return input;
}

// Call it after start and before wait, which gives up pid_.
void PtySession::send_signal(int signal_number) const {
    ::kill(pid_, signal_number);
}

RunResult PtySession::wait(std::chrono::milliseconds timeout, bool keep_reading) {
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            result.timed_out = true;
            break;
        }
        // Without reading, the pty's buffer can fill and block a program in its last writes;
        // passing false brings about just that.
        if (keep_reading)
            read_some(std::chrono::milliseconds(5));
        else
            ::usleep(5000);
    }
    // The process is reaped and its number may be reused, so the destructor must not signal it.
    pid_ = -1;
    // What the program wrote last is still in the pty.
    while (keep_reading && has_input() && read_some(std::chrono::milliseconds(0))) {
    }
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Compares member by member, so padding in the struct cannot make equal settings differ.
bool same_settings(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace relief::testing

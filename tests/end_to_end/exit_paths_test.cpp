// However a run ends, the terminal it was started from is given back: each signal is sent to a
// program running on a pty of its own, and the terminal's settings afterwards are compared with
// those before; on the terminal host the alternate screen must also be left and the cursor
// shown again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/end_to_end/pty_session.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {
namespace {

using std::chrono::seconds;

constexpr std::string_view kEnterPicture = "\x1b[?1049h";
constexpr std::string_view kLeavePicture = "\x1b[?25h\x1b[?1049l";
// ReliefOne's last progress dot comes just before the display starts.
constexpr std::string_view kStarted = "initializing please wait...";

enum class Ending {
    Clean,  // status 128 + the signal, as from SIGTERM
    Crash,  // ended by the signal itself, after giving the terminal back
};

struct SignalCase {
    const char* name;
    int signal_number;
    Ending ending;
    const char* display;  // RELIEF_DISPLAY
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitPaths : public ::testing::TestWithParam<SignalCase> {
  protected:
    void SetUp() override {
        // Crash runs must not leave core dumps behind.
        const struct rlimit no_core { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &no_core);
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        std::string error;
        ASSERT_TRUE(pty.open(100, 40, error)) << error;
        before = pty.settings();
    }

    // Starts relief-one and waits until its frames run.
    void start(const char* display, const std::vector<int>& ignored = {}) {
        pty.start(RELIEF_ONE_BINARY, folder.path(), {{"RELIEF_DISPLAY", display}}, ignored);
        ASSERT_TRUE(pty.wait_for_raw_input(seconds(20))) << pty.output();
        ASSERT_TRUE(pty.read_until(kStarted, seconds(20))) << pty.output();
        if (std::string_view(display) == "terminal") {
            ASSERT_TRUE(pty.read_until(kEnterPicture, seconds(20))) << pty.output();
        }
    }

    void expect_terminal_given_back() {
        EXPECT_TRUE(same_settings(before, pty.settings()));
        const std::string& out = pty.output();
        const std::size_t entered = out.rfind(kEnterPicture);
        if (entered != std::string::npos) {
            EXPECT_NE(out.find(kLeavePicture, entered), std::string::npos)
                << "the alternate screen was not left; the output ends with "
                << ::testing::PrintToString(out.substr(out.size() > 200 ? out.size() - 200 : 0));
        }
    }

    TempFolder folder;
    PtySession pty;
    struct termios before {};
};

TEST_P(ExitPaths, EverySignalGivesTheTerminalBack) {
    const SignalCase& c = GetParam();
    start(c.display);
    pty.send_signal(c.signal_number);
    const RunResult result = pty.wait(seconds(20));
    ASSERT_FALSE(result.timed_out);
    if (c.ending == Ending::Clean) {
        EXPECT_EQ(result.exit_status, 128 + c.signal_number);
    } else {
        EXPECT_EQ(result.signal, c.signal_number);
    }
    expect_terminal_given_back();
}

std::vector<SignalCase> signal_cases() {
    struct Named {
        const char* name;
        int signal_number;
        Ending ending;
    };
    const Named signals[] = {
        {"Hangup", SIGHUP, Ending::Clean},
        {"Quit", SIGQUIT, Ending::Clean},
        {"Interrupt", SIGINT, Ending::Clean},
        {"Terminate", SIGTERM, Ending::Clean},
        {"User1", SIGUSR1, Ending::Clean},
        {"User2", SIGUSR2, Ending::Clean},
        {"Alarm", SIGALRM, Ending::Clean},
        {"CpuLimit", SIGXCPU, Ending::Clean},
        {"FileSizeLimit", SIGXFSZ, Ending::Clean},
        {"Poll", SIGIO, Ending::Clean},
        {"Power", SIGPWR, Ending::Clean},
        {"RealTime", SIGRTMIN + 1, Ending::Clean},
        {"IllegalInstruction", SIGILL, Ending::Crash},
        {"FloatingPoint", SIGFPE, Ending::Crash},
        {"Segfault", SIGSEGV, Ending::Crash},
        {"Abort", SIGABRT, Ending::Crash},
        {"Trap", SIGTRAP, Ending::Crash},
        {"BadSystemCall", SIGSYS, Ending::Crash},
    };
    std::vector<SignalCase> cases;
    for (const char* display : {"none", "terminal"}) {
        for (const Named& s : signals)
            cases.push_back({s.name, s.signal_number, s.ending, display});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitPaths, ::testing::ValuesIn(signal_cases()),
                         [](const ::testing::TestParamInfo<SignalCase>& row) {
                             return std::string(row.param.name) + "On" +
                                    (std::string_view(row.param.display) == "none" ? "Headless"
                                                                                   : "Terminal");
                         });

TEST_F(ExitPaths, ATerminalThatStoppedReadingDoesNotHoldTheEnd) {
    start("terminal");
    // The terminal stops reading; the picture's output soon fills it.
    std::this_thread::sleep_for(seconds(1));
    pty.send_signal(SIGTERM);
    const RunResult result = pty.wait(seconds(10), /*keep_reading=*/false);
    ASSERT_FALSE(result.timed_out) << "the run waited for a terminal that does not read";
    EXPECT_EQ(result.exit_status, 128 + SIGTERM);
    EXPECT_TRUE(same_settings(before, pty.settings()));
}

// A terminal that never answers the start-up queries: a signal while the answers are awaited
// ends the run then, the terminal given back and nothing drawn.
TEST_F(ExitPaths, ASignalWhileTheAnswersAreAwaitedGivesTheTerminalBack) {
    for (const int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        std::string error;
        PtySession silent;
        silent.answer_queries(false);
        ASSERT_TRUE(silent.open(100, 40, error)) << error;
        const struct termios settings = silent.settings();
        silent.start(RELIEF_ONE_BINARY, folder.path(), {{"RELIEF_DISPLAY", "terminal"}});
        // The request for the device attributes goes out last.
        ASSERT_TRUE(silent.read_until("\x1b[c", seconds(20))) << silent.output();
        silent.send_signal(signal_number);
        const RunResult result = silent.wait(seconds(20));
        ASSERT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_status, 128 + signal_number) << silent.output();
        EXPECT_TRUE(same_settings(settings, silent.settings()));
        EXPECT_EQ(silent.output().find(kEnterPicture), std::string::npos);
    }
}

TEST_F(ExitPaths, SignalsIgnoredAtStartStayIgnored) {
    start("none", {SIGHUP, SIGINT});
    pty.send_signal(SIGHUP);
    pty.send_signal(SIGINT);
    // The signals are the program's before the keys typed next: had it not ignored them, they
    // would have ended the run before it read a key, with 128 + the signal.
    pty.type("\r");
    ASSERT_TRUE(pty.read_until("average frames per second", seconds(20)))
        << "an ignored signal ended the run: " << pty.output();
    pty.type("\r");
    const RunResult result = pty.wait(seconds(20));
    EXPECT_EQ(result.exit_status, 0);
    expect_terminal_given_back();
}

}  // namespace
}  // namespace relief::testing

// What a terminal that cannot show a picture gets (nothing but text), where the progress dots go
// when standard output is redirected, and what a run leaves in the terminal's input at its end
// (every key it did not read), on a pty of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/end_to_end/pty_session.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/support/files.h"

namespace relief::testing {
namespace {

using std::chrono::seconds;

class TerminalManners : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        std::string error;
        ASSERT_TRUE(pty.open(100, 40, error)) << error;
    }
    RunResult run(const Settings& settings) {
        pty.start(RELIEF_ONE_BINARY, folder.path(), settings);
        return pty.wait(seconds(30));
    }
    TempFolder folder;
    PtySession pty;
};

// The start-up queries are all a silent terminal gets: no picture, no colour.
bool draws_nothing(const std::string& out) {
    return out.find("\x1b[?1049h") == std::string::npos && out.find("\x1b[38") == std::string::npos;
}

TEST_F(TerminalManners, NoTermOrDumbIsRefusedWithNoEscapeSequence) {
    for (const char* term : {"dumb", ""}) {
        PtySession session;
        std::string error;
        ASSERT_TRUE(session.open(100, 40, error)) << error;
        session.start(RELIEF_ONE_BINARY, folder.path(),
                      {{"TERM", term}, {"RELIEF_DISPLAY", "terminal"}});
        const RunResult result = session.wait(seconds(30));
        EXPECT_EQ(result.exit_status, 2) << "TERM=" << term;
        EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "TERM=" << term;
        EXPECT_NE(session.output().find("relief: RELIEF_DISPLAY=terminal: TERM is unset or dumb"),
                  std::string::npos)
            << session.output();
    }
}

TEST_F(TerminalManners, DumbTerminalRunsHeadlessUnasked) {
    const RunResult result = run({{"TERM", "dumb"}, {"RELIEF_KEYS", "3"}});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(pty.output().find("average frames per second: "), std::string::npos);
    EXPECT_EQ(pty.output().find('\x1b'), std::string::npos);
}

TEST_F(TerminalManners, ATerminalThatAnswersNothingIsRefused) {
    pty.answer_queries(false);
    const RunResult result = run({{"RELIEF_DISPLAY", "terminal"}});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_TRUE(draws_nothing(pty.output()));
    EXPECT_NE(pty.output().find("relief: RELIEF_DISPLAY=terminal: the terminal answered no query"),
              std::string::npos)
        << pty.output();
}

TEST_F(TerminalManners, ATerminalThatAnswersNothingRunsHeadlessUnasked) {
    pty.answer_queries(false);
    const RunResult result = run({{"RELIEF_KEYS", "3"}});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(draws_nothing(pty.output()));
    EXPECT_NE(pty.output().find("average frames per second: "), std::string::npos);
}

// Nothing can show the picture, and a person types the keys: the run is paced as a display would
// pace it, and says so in one line, after the banner and the dots, which a silent terminal shows
// before it is asked anything.
TEST_F(TerminalManners, ARunNothingShowsSaysSoAndEndsOnAKey) {
    const std::string notice =
        "relief: no picture here (no desktop, and no terminal that draws it); a key ends the run";
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "a terminal that answers nothing" : "TERM=dumb");
        PtySession session;
        std::string error;
        ASSERT_TRUE(session.open(100, 40, error)) << error;
        session.answer_queries(!silent);
        Settings settings;
        if (!silent)
            settings.push_back({"TERM", "dumb"});
        session.start(RELIEF_ONE_BINARY, folder.path(), settings);
        ASSERT_TRUE(session.read_until(notice, seconds(20))) << session.output();
        session.type("\r");
        ASSERT_TRUE(session.read_until("average frames per second: ", seconds(20)));
        session.type("\r");
        const RunResult result = session.wait(seconds(30));
        EXPECT_EQ(result.exit_status, 0);
        const std::string& out = session.output();
        const std::size_t banner = out.find("ReliefOne - A First Attemp At Bump Mapping");
        const std::size_t dots = out.find("initializing please wait");
        ASSERT_NE(banner, std::string::npos) << out;
        EXPECT_LT(dots, out.find(notice));
        EXPECT_EQ(out.find(notice), out.rfind(notice)) << "said more than once";
        EXPECT_TRUE(draws_nothing(out));
        if (silent)
            EXPECT_LT(banner, out.find("\x1b[c")) << "the terminal was asked before the banner";
        else
            EXPECT_EQ(out.find('\x1b'), std::string::npos);
    }
}

// Standard output redirected from a terminal: a headless run (asked for, or with scripted keys)
// keeps its dots with its text; a run a person watches with nothing to show it puts them on the
// terminal, as the PC put them on its screen.
TEST_F(TerminalManners, RedirectedTextKeepsItsDotsUnlessAPersonWatches) {
    const std::string dots = "initializing please wait...";
    const std::string notice = "relief: no picture here";
    struct Case {
        Settings settings;
        bool watched;
    };
    const Case cases[] = {
        {{{"RELIEF_DISPLAY", "none"}, {"RELIEF_KEYS", "0"}}, false},
        {{{"TERM", "dumb"}, {"RELIEF_KEYS", "0"}}, false},
        {{{"TERM", "dumb"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.size() == 1 ? "watched" : c.settings.front().second);
        PtySession session;
        std::string error;
        ASSERT_TRUE(session.open(100, 40, error)) << error;
        session.start("/bin/sh", folder.path(), c.settings, {},
                      {"-c", "exec \"$0\" > out.txt", RELIEF_ONE_BINARY});
        if (c.watched) {
            ASSERT_TRUE(session.read_until(notice, seconds(20))) << session.output();
            session.type("\r");
            // The report goes to the file, so there is nothing to wait for: the second key as
            // ARunNothingShowsSaysSoAndEndsOnAKey types it, a while after the first.
            session.read_for(std::chrono::milliseconds(1500));
            session.type("\r");
        }
        const RunResult result = session.wait(seconds(30));
        EXPECT_EQ(result.exit_status, 0);
        const std::string text = read_file_text(folder.path() / "out.txt");
        EXPECT_NE(text.find("average frames per second: "), std::string::npos) << text;
        EXPECT_EQ(text.find(dots) == std::string::npos, c.watched) << text;
        EXPECT_EQ(session.output().find("..") != std::string::npos, c.watched) << session.output();
    }
}

TEST_F(TerminalManners, KeysTypedBeyondTheLastOneReadStayInTheInput) {
    pty.start(RELIEF_ONE_BINARY, folder.path(), {{"RELIEF_DISPLAY", "terminal"}});
    ASSERT_TRUE(pty.read_until("\x1b[?2026l", seconds(20))) << pty.output();
    // One key ends the frames, one the program; the shell is to get the rest, arrow key and all.
    pty.type("\r\rls\x1b[A");
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(pty.unread_input(), "ls\x1b[A");
}

// On a terminal the shell's prompt never lands on the report: a rate line without a newline
// (ReliefThree's) gets one at the end, one that has its own (ReliefOne's) gets no second one.
// Redirected output stays exact; the headless suites check that.
TEST_F(TerminalManners, TheReportEndsItsLineOnEveryHost) {
    struct Case {
        const char* binary;
        const char* display;
    };
    const Case cases[] = {{RELIEF_ONE_BINARY, "none"},
                          {RELIEF_THREE_BINARY, "none"},
                          {RELIEF_ONE_BINARY, "terminal"},
                          {RELIEF_THREE_BINARY, "terminal"}};
    for (const Case& c : cases) {
        PtySession session;
        std::string error;
        ASSERT_TRUE(session.open(100, 40, error)) << error;
        session.start(c.binary, folder.path(),
                      {{"RELIEF_DISPLAY", c.display}, {"RELIEF_KEYS", "3"}});
        const RunResult result = session.wait(seconds(30));
        EXPECT_EQ(result.exit_status, 0);
        const std::string& out = session.output();
        const std::size_t report = out.rfind("average frames per second: ");
        ASSERT_NE(report, std::string::npos) << out;
        // One line end after the report's last character, and nothing else.
        const std::size_t end = out.find_last_not_of("\r\n");
        EXPECT_GT(end, report);
        EXPECT_EQ(out.substr(end + 1), "\r\n") << c.binary << " on " << c.display;
    }
}

}  // namespace
}  // namespace relief::testing

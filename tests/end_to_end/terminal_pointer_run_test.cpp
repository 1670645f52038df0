// The mouse on a real terminal (a pty): the programs never turn its reports on and a report
// typed at them is no key; the explorer turns them on once its picture is up, follows them
// with the light (shown on its status row below the picture) and turns them off however it
// ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/terminal_pointer.h"
#include "tests/end_to_end/pty_session.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kReportsOn[] = "\x1b[?1003h\x1b[?1006h";

class TerminalPointerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        std::string error;
        ASSERT_TRUE(pty.open(kColumns, kRows, error)) << error;
    }
    static constexpr int kColumns = 100;
    static constexpr int kRows = 40;
    TempFolder folder;
    PtySession pty;
};

TEST_F(TerminalPointerRun, TheProgramsTakeMouseReportsForNoKey) {
    pty.start(RELIEF_ONE_BINARY, folder.path(), {{"RELIEF_DISPLAY", "terminal"}});
    ASSERT_TRUE(pty.read_until("\x1b[?2026l", seconds(20))) << pty.output();
    // As a terminal left in a mouse mode by something else would send them.
    pty.type("\x1b[<35;10;10M\x1b[<0;11;12M\x1b[<0;11;12m\x1b[M#**");
    pty.read_for(milliseconds(300));
    EXPECT_TRUE(pty.running()) << "a mouse report ended the run";
    pty.type("\r\r");
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(pty.output().find("\x1b[?1003h"), std::string::npos);
    EXPECT_EQ(pty.output().find("\x1b[?1000h"), std::string::npos);
}

TEST_F(TerminalPointerRun, TheExplorerFollowsTheMouseAndGivesItBack) {
    pty.start(RELIEF_EXPLORE_BINARY, folder.path(), {{"RELIEF_DISPLAY", "terminal"}});
    ASSERT_TRUE(pty.read_until(kReportsOn, seconds(20))) << pty.output();
    // The pty gives no cell size and does not answer for SGR-Pixels: cells, and the picture
    // above its status row.
    const PictureFit fit = fit_picture(kColumns, kRows - 1, CellShape{0, 0});
    const MouseReport report{fit.left + fit.columns / 4, fit.top + fit.rows / 2};
    const std::optional<PointerPosition> at =
        terminal_pointer_to_screen(report, fit, CellShape{0, 0}, PointerUnits::Cells);
    ASSERT_TRUE(at.has_value());
    pty.type("\x1b[<35;" + std::to_string(report.x) + ";" + std::to_string(report.y) + "M");
    const std::string light =
        "light " + std::to_string(at->x) + "," + std::to_string(at->y) + " pointer";
    EXPECT_TRUE(pty.read_until(light, seconds(10)))
        << pty.output().substr(pty.output().size() - 400);
    // The status row is the one below the picture.
    EXPECT_NE(pty.output().find("\x1b[" + std::to_string(fit.top + fit.rows + 1) + ";1H\x1b[0m1 "),
              std::string::npos);
    pty.type("q");
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 0);
    const std::string& out = pty.output();
    const std::size_t off = out.rfind(kPointerReportsOff);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, out.rfind(kReportsOn));
    EXPECT_LT(off, out.rfind("\x1b[?1049l"));
}

TEST_F(TerminalPointerRun, ASignalGivesTheMouseBackToo) {
    pty.start(RELIEF_EXPLORE_BINARY, folder.path(), {{"RELIEF_DISPLAY", "terminal"}});
    ASSERT_TRUE(pty.read_until(kReportsOn, seconds(20))) << pty.output();
    pty.send_signal(SIGTERM);
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 128 + SIGTERM);
    EXPECT_GT(pty.output().rfind(kPointerReportsOff), pty.output().rfind(kReportsOn));
}

}  // namespace
}  // namespace relief::testing

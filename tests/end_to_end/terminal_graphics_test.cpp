// The terminal host's choice between kitty graphics and half blocks, made on a pty of its own:
// what is asked at start-up, what is drawn, and that however the run ends the image is deleted
// and the terminal given back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/end_to_end/pty_session.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kGraphicsCommand = "\x1b_G";
constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyFrame = "\x1b_Ga=T,f=24,o=z,s=320,v=200,i=7086,p=1,";
constexpr std::string_view kDeleteImage = "\x1b_Ga=d,d=I,i=7086,q=2\x1b\\";
constexpr std::string_view kLeavePicture = "\x1b[?25h\x1b[?1049l";
constexpr std::string_view kHalfBlock = "\u2580";

std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TerminalGraphics : public ::testing::Test {
  protected:
    void SetUp() override {
        const struct rlimit no_core { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &no_core);  // the crash run must not leave a core dump
        std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    }
    TempFolder folder;
};

// Who is asked, and what is drawn after the answer.
TEST_F(TerminalGraphics, TheSettingTheAnswerAndTmuxChooseTheDrawing) {
    struct Case {
        const char* name;
        Settings settings;
        bool terminal_answers_kitty;
        bool asked;
        bool kitty;
    };
    const Case cases[] = {
        {"auto, answered OK", {}, true, true, true},
        {"auto, no graphics answer", {}, false, true, false},
        {"auto inside tmux", {{"TMUX", "/tmp/tmux-1000/default,4242,0"}}, true, false, false},
        {"blocks", {{"RELIEF_TERMINAL_GRAPHICS", "blocks"}}, true, false, false},
    };
    for (const Case& c : cases) {
        PtySession pty;
        std::string error;
        ASSERT_TRUE(pty.open(100, 40, error)) << error;
        pty.answer_graphics(c.terminal_answers_kitty);
        Settings settings = c.settings;
        settings.push_back({"RELIEF_DISPLAY", "terminal"});
        settings.push_back({"RELIEF_KEYS", "3"});
        pty.start(RELIEF_ONE_BINARY, folder.path(), settings);
        const RunResult result = pty.wait(seconds(30));
        EXPECT_EQ(result.exit_status, 0) << c.name;
        const std::string& out = pty.output();
        EXPECT_EQ(out.find(kGraphicsQuery) != std::string::npos, c.asked) << c.name;
        if (c.asked) {
            EXPECT_LT(out.find(kGraphicsQuery), out.find("\x1b[c")) << c.name;
        }
        EXPECT_EQ(out.find(kKittyFrame) != std::string::npos, c.kitty) << c.name;
        EXPECT_EQ(out.find(kHalfBlock) != std::string::npos, !c.kitty) << c.name;
        // Either way the picture sits in a border of palette entry 0's colour (nearest in 256
        // colours: grey 236), painted before the first picture: here the whole row above it.
        const std::size_t border = out.find("\x1b[48;5;236m\x1b[1;1H" + std::string(100, ' '));
        EXPECT_NE(border, std::string::npos) << c.name;
        EXPECT_LT(border, out.find(c.kitty ? kKittyFrame : kHalfBlock)) << c.name;
        if (!c.asked && !c.kitty) {
            EXPECT_EQ(out.find(kGraphicsCommand), std::string::npos) << c.name;
        }
    }
}

TEST_F(TerminalGraphics, ABadSettingEndsTheRunBeforeAnythingIsWritten) {
    PtySession pty;
    std::string error;
    ASSERT_TRUE(pty.open(100, 40, error)) << error;
    pty.start(RELIEF_ONE_BINARY, folder.path(),
              {{"RELIEF_DISPLAY", "terminal"}, {"RELIEF_TERMINAL_GRAPHICS", "sixel"}});
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(pty.output().find('\x1b'), std::string::npos) << pty.output();
    EXPECT_NE(pty.output().find("RELIEF_TERMINAL_GRAPHICS: 'sixel' is not one of"),
              std::string::npos)
        << pty.output();
}

// Asked for by name, kitty is drawn on a terminal that never answered the graphics query; each
// frame is one whole image under the same id, and the image is deleted whatever ends the run,
// which gives the terminal's settings back too.
TEST_F(TerminalGraphics, KittyFramesAndTheImageDeletedAtEveryEnd) {
    enum class End { Key, Terminate, Crash };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"a key", End::Key}, {"SIGTERM", End::Terminate}, {"SIGSEGV", End::Crash}};
    for (const Case& c : cases) {
        PtySession pty;
        std::string error;
        ASSERT_TRUE(pty.open(120, 40, error)) << error;
        const struct termios before = pty.settings();
        pty.start(RELIEF_ONE_BINARY, folder.path(),
                  {{"RELIEF_DISPLAY", "terminal"}, {"RELIEF_TERMINAL_GRAPHICS", "kitty"}});
        ASSERT_TRUE(pty.read_until(kKittyFrame, seconds(20))) << c.name;
        // While the picture is up its bytes pass the kernel unprocessed; every end gives the
        // processing back with the rest of the settings.
        EXPECT_EQ(pty.settings().c_oflag & OPOST, 0u) << c.name;
        EXPECT_NE(before.c_oflag & OPOST, 0u) << c.name;
        pty.read_for(milliseconds(300));
        if (c.end == End::Key) {
            pty.type("\r\r");
        } else {
            pty.send_signal(c.end == End::Terminate ? SIGTERM : SIGSEGV);
        }
        const RunResult result = pty.wait(seconds(20));
        ASSERT_FALSE(result.timed_out) << c.name;
        if (c.end == End::Crash) {
            EXPECT_EQ(result.signal, SIGSEGV) << c.name;
        } else {
            EXPECT_EQ(result.exit_status, c.end == End::Key ? 0 : 128 + SIGTERM) << c.name;
        }

        const std::string& out = pty.output();
        EXPECT_GE(count_of(out, kKittyFrame), 2u) << c.name;
        EXPECT_EQ(out.find(kHalfBlock), std::string::npos) << c.name;
        // 120 x 40 cells of 1:2 hold a 4:3 picture of 107 x 40 cells, centred from column 7.
        EXPECT_NE(out.find("\x1b[1;7H" + std::string(kKittyFrame) + "c=107,r=40,C=1,q=2"),
                  std::string::npos)
            << c.name;
        // After the last frame: the image deleted, then the normal screen back.
        const std::size_t last_frame = out.rfind(kKittyFrame);
        const std::size_t deleted = out.find(kDeleteImage, last_frame);
        ASSERT_NE(deleted, std::string::npos) << c.name;
        EXPECT_NE(out.find(kLeavePicture, deleted), std::string::npos) << c.name;
        EXPECT_TRUE(same_settings(before, pty.settings())) << c.name;
    }
}

// A resize places the same image anew in the new size's cells; no frame is drawn at the old place
// afterwards.
TEST_F(TerminalGraphics, AResizePlacesTheImageAnew) {
    PtySession pty;
    std::string error;
    ASSERT_TRUE(pty.open(120, 40, error)) << error;
    pty.start(RELIEF_ONE_BINARY, folder.path(),
              {{"RELIEF_DISPLAY", "terminal"}, {"RELIEF_TERMINAL_GRAPHICS", "kitty"}});
    const std::string large = "\x1b[1;7H" + std::string(kKittyFrame) + "c=107,r=40,";
    const std::string small = "\x1b[1;9H" + std::string(kKittyFrame) + "c=64,r=24,";
    ASSERT_TRUE(pty.read_until(large, seconds(20)));
    pty.resize(80, 24);
    ASSERT_TRUE(pty.read_until(small, seconds(20))) << "no frame placed for 80 x 24";
    pty.read_for(milliseconds(300));
    pty.type("\r\r");
    EXPECT_EQ(pty.wait(seconds(20)).exit_status, 0);
    const std::string& out = pty.output();
    EXPECT_LT(out.rfind(large), out.find(small));
    EXPECT_GE(count_of(out.substr(out.find(small)), small), 2u);
}

}  // namespace
}  // namespace relief::testing

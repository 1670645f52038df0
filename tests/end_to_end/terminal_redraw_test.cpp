// What a person sees of the terminal picture when the terminal changes size, on a pty of its
// own: the picture is redrawn in place, its border included, and nothing erases the screen
// while it is up (a terminal without synchronized output, xterm's, would show the blank).

#include <gtest/gtest.h>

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

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(TerminalRedraw, ANewSizeIsDrawnOverThePictureWithoutErasingIt) {
    TempFolder folder;
    std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    PtySession pty;
    std::string error;
    ASSERT_TRUE(pty.open(100, 40, error)) << error;
    pty.start(RELIEF_ONE_BINARY, folder.path(),
              {{"RELIEF_DISPLAY", "terminal"}, {"COLORTERM", "truecolor"}});
    // The first picture: 100 x 38 cells from row 2, a row of border above it.
    const std::string border = "\x1b[48;2;77;36;32m\x1b[1;1H" + std::string(100, ' ');
    ASSERT_TRUE(pty.read_until(border, seconds(20))) << pty.output();
    const std::size_t picture_up = pty.output().find(border);

    // At 80 x 24 the picture is 64 x 24 cells from column 9: border blanks right of its last
    // row belong to a whole redraw. There are two: at once, and again once the size has settled.
    pty.resize(80, 24);
    const std::string right_of_last_row = "\x1b[24;73H" + std::string(8, ' ');
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (count_of(pty.output(), right_of_last_row) < 2 &&
           std::chrono::steady_clock::now() < deadline)
        pty.read_for(milliseconds(50));
    EXPECT_EQ(count_of(pty.output(), right_of_last_row), 2u);

    pty.type("\r\r");
    const RunResult result = pty.wait(seconds(30));
    EXPECT_EQ(result.exit_status, 0);
    const std::string& out = pty.output();
    const std::size_t picture_left = out.find("\x1b[?1049l", picture_up);
    ASSERT_NE(picture_left, std::string::npos);
    const std::string_view while_up =
        std::string_view(out).substr(picture_up, picture_left - picture_up);
    EXPECT_EQ(while_up.find("\x1b[2J"), std::string_view::npos);
    EXPECT_EQ(while_up.find("\x1b[J"), std::string_view::npos);
}

}  // namespace
}  // namespace relief::testing

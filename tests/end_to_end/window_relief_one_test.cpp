// relief-one in a real window, as a user on a desktop sees it: a private X server, the window
// found and photographed with the desktop's own tools, keys typed into it, the report in the
// terminal afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "core/palette.h"
#include "core/surface.h"
#include "hosts/screen/text_screen.h"
#include "hosts/window/window_icon.h"
#include "support/text_font.h"
#include "support/vga_colour.h"
#include "tests/end_to_end/png_file.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/end_to_end/window_x_session.h"
#include "tests/support/program_text.h"

namespace relief::testing {
namespace {

namespace fs = std::filesystem;

const std::string kReportStart = start_up_text("ReliefOne - A First Attemp At Bump Mapping\n") +
                                 "...average frames per second: ";

bool near(const uint8_t* actual, const Rgb& expected, int tolerance) {
    return std::abs(actual[0] - expected.r) <= tolerance &&
           std::abs(actual[1] - expected.g) <= tolerance &&
           std::abs(actual[2] - expected.b) <= tolerance;
}

// A desktop of its own with relief-one running in a window on it.
class WindowedReliefOne : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        ASSERT_TRUE(tools_available({"Xvfb", "xdotool", "import", "openbox", "timeout"}, missing))
            << "the window test needs " << missing
            << " (Debian: xvfb, xdotool, imagemagick, openbox)";
        std::string error;
        ASSERT_TRUE(server.start(1280, 1024, error)) << error;
        fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
        build_palette(kReliefOnePalette, palette);
        colours = expand_palette(palette);
    }

    void start(std::vector<std::pair<std::string, std::string>> environment,
               BackgroundProgram::Input input = BackgroundProgram::Input::Empty) {
        environment.emplace_back("DISPLAY", server.display());
        environment.emplace_back("RELIEF_DISPLAY", "window");
        program.start(RELIEF_ONE_BINARY, folder.path(), environment, input);
        int status = 0;
        // By the program's id: a window's name is read by xdotool in its own locale.
        const std::string found = server.run(
            "xdotool search --sync --onlyvisible --pid " + std::to_string(program.pid()), status);
        ASSERT_EQ(status, 0) << "no window appeared";
        window = found.substr(0, found.find('\n'));
        server.run("xdotool windowfocus --sync " + window, status);
        ASSERT_EQ(status, 0);
    }

    // A value of the window's geometry as xdotool gives it: X, Y, WIDTH or HEIGHT.
    int geometry(const std::string& name) {
        int status = 0;
        const std::string shell = server.run("xdotool getwindowgeometry --shell " + window, status);
        const auto at = shell.find(name + "=");
        return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
    }
    std::pair<int, int> window_size() { return {geometry("WIDTH"), geometry("HEIGHT")}; }
    // Waits (up to a limit only a fault reaches) for the window to take the given size.
    bool size_becomes(int width, int height) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window_size() != std::make_pair(width, height)) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    std::pair<int, int> window_position() { return {geometry("X"), geometry("Y")}; }

    RgbImage screenshot(const std::string& name) {
        int status = 0;
        const fs::path path = folder.path() / name;
        server.run("import -window " + window + " " + path.string(), status);
        RgbImage image;
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(read_rgb_png(path, image));
        return image;
    }

    // Photographs the window until the picture shows what is waited for, or for 20 s at most
    // (only a window that never shows it waits that long); the last photograph either way. The
    // window draws in its own time, which a busy machine stretches.
    RgbImage screenshot_when(const std::string& name,
                             const std::function<bool(const RgbImage&)>& shows) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        RgbImage shot = screenshot(name);
        while (!shows(shot) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shot = screenshot(name);
        }
        return shot;
    }

    void key(const std::string& keys) {
        int status = 0;
        server.run("xdotool key " + keys, status);
        ASSERT_EQ(status, 0);
    }

    // How many pixels of the text colour (light grey) text row `row` of a 4:3 window shows.
    static int text_pixels_in_row(const RgbImage& shot, int row) {
        const auto top = static_cast<uint32_t>(row * shot.height / 25);
        const auto bottom = static_cast<uint32_t>((row + 1) * shot.height / 25);
        int count = 0;
        for (uint32_t y = top; y < bottom; ++y) {
            for (uint32_t x = 0; x < shot.width; ++x)
                count += shot.at(x, y)[0] > 0x80;
        }
        return count;
    }

    PrivateXServer server;
    TempFolder folder;
    BackgroundProgram program;
    std::string window;
    Palette palette{};
    std::array<Rgb, 256> colours{};
};

TEST_F(WindowedReliefOne, ShowsTheLitReliefAt4To3AndEndsOnAKey) {
    const fs::path capture = folder.path() / "cap";
    // The screenshots' folder has an escape sequence in its name, which the message escapes.
    start({{"RELIEF_CAPTURE", capture.string()}, {"RELIEF_SCREENSHOTS", "shots\x1b[7m"}});

    // The first window on a 1280 x 1024 desktop: 960 x 720, the mode at 4:3, filled.
    EXPECT_EQ(window_size(), std::make_pair(960, 720));

    // The lit relief: the window shows one of the frames the program completed, in the
    // palette's colours, each mode pixel 3 window pixels wide and 3.6 tall. Sample the middle
    // of mode pixels over the drawn band and find the captured frame they belong to.
    struct Sample {
        uint32_t x, y;
        int offset;
    };
    std::vector<Sample> samples;
    for (int row = 6; row < 194; row += 7) {
        for (int column = 2; column < 316; column += 13) {
            // Window rows 3.6 * row + 0.1 .. 3.6 * row + 1.3 blend only this mode row.
            const auto y = static_cast<uint32_t>((36 * row + 1 + 9) / 10);
            samples.push_back(
                {static_cast<uint32_t>(3 * column + 1), y, surface_offset(row, column)});
        }
    }
    const auto distinct_colours = [&](const RgbImage& shot) {
        std::set<uint32_t> distinct;
        if (shot.width != 960 || shot.height != 720)
            return distinct.size();
        for (const Sample& s : samples) {
            const uint8_t* p = shot.at(s.x, s.y);
            distinct.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
        return distinct.size();
    };
    const RgbImage shot =
        screenshot_when("shot.png", [&](const RgbImage& s) { return distinct_colours(s) > 30; });
    ASSERT_EQ(shot.width, 960u);
    ASSERT_EQ(shot.height, 720u);
    EXPECT_GT(distinct_colours(shot), 30u) << "the picture looks flat: no lit relief";

    // Rows 0..4 and 195..199 (3.6 window rows each) and columns 318, 319 are never drawn:
    // palette entry 0, red 19, green 9, blue 8 of 63.
    const Rgb entry0 = colours[0];
    EXPECT_EQ(entry0.r, 77);
    for (uint32_t x = 0; x < 960; x += 37) {
        for (const uint32_t y : {0u, 8u, 16u, 703u, 711u, 719u}) {
            EXPECT_TRUE(near(shot.at(x, y), entry0, 2)) << x << "," << y;
        }
    }
    for (uint32_t y = 30; y < 690; y += 41)
        EXPECT_TRUE(near(shot.at(956, y), entry0, 2)) << y;

    std::size_t best = 0;
    for (const auto& entry : fs::directory_iterator(capture)) {
        IndexedImage frame;
        if (!read_png(entry.path(), frame) || frame.pixels.size() != kSurfaceBytes)
            continue;
        std::size_t matching = 0;
        for (const Sample& s : samples) {
            matching += near(shot.at(s.x, s.y), colours[frame.pixels[s.offset]], 3);
        }
        best = std::max(best, matching);
    }
    EXPECT_GE(best, samples.size() * 98 / 100)
        << "no captured frame matches the window (best " << best << " of " << samples.size() << ")";

    // A taller window: the picture keeps its 4:3 shape, with black bars above and below.
    int status = 0;
    server.run(
        "xdotool windowmove --sync " + window + " 0 0 windowsize --sync " + window + " 1000 900",
        status);
    const Rgb black{};
    const RgbImage tall = screenshot_when("tall.png", [&](const RgbImage& s) {
        return s.width == 1000 && s.height == 900 && near(s.at(0, 0), black, 0) &&
               near(s.at(0, 76), entry0, 2);
    });
    ASSERT_EQ(tall.width, 1000u);
    ASSERT_EQ(tall.height, 900u);
    for (uint32_t x = 0; x < 1000; x += 99) {
        for (const uint32_t y : {0u, 40u, 74u, 826u, 860u, 899u}) {
            EXPECT_TRUE(near(tall.at(x, y), black, 0)) << x << "," << y;
        }
        for (const uint32_t y : {76u, 90u, 810u, 824u}) {
            EXPECT_TRUE(near(tall.at(x, y), entry0, 2)) << x << "," << y;
        }
    }

    // Ctrl+F5 saves the screen in the capture format into RELIEF_SCREENSHOTS (made when
    // missing, taken from the program's folder), and is not a key for the program.
    key("ctrl+F5");
    const fs::path saved = folder.path() / "shots\x1b[7m" / "screenshot-00000.png";
    IndexedImage image;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!read_png(saved, image) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(read_png(saved, image)) << "no screenshot saved";
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);

    key("Return");
    const pid_t pid = program.pid();
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "relief: screenshot saved as " + folder.path().string() +
                                      "/shots\\x1b[7m/screenshot-00000.png\n");
    ASSERT_GE(run.standard_output.size(), kReportStart.size());
    EXPECT_EQ(run.standard_output.substr(0, kReportStart.size()), kReportStart);
    EXPECT_EQ(run.standard_output.back(), '\n');
    // The window is gone with the graphics mode.
    server.run("xdotool search --onlyvisible --pid " + std::to_string(pid), status);
    EXPECT_NE(status, 0);
}

TEST_F(WindowedReliefOne, ClosingTheWindowEndsTheRunWithItsReport) {
    start({});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(server.request_close(window));
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output.substr(0, kReportStart.size()), kReportStart);
}

TEST_F(WindowedReliefOne, TerminateSignalEndsTheRunAndTakesTheWindowAway) {
    start({});
    program.send_signal(SIGTERM);
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 128 + SIGTERM);
    EXPECT_EQ(run.standard_output.find("average"), std::string::npos);
}

// The title is whole under every locale: _NET_WM_NAME, which window managers show, holds it in
// UTF-8, and so does the older WM_NAME.
TEST_F(WindowedReliefOne, TitleIsRightUnderEveryLocale) {
    const std::string title =
        "ReliefOne \xe2\x80\x94 Alt+Enter fullscreen \xc2\xb7 Ctrl+F5 screenshot";
    for (const char* locale : {"C.UTF-8", "C", "POSIX"}) {
        SCOPED_TRACE(locale);
        start({{"LC_ALL", locale}}, BackgroundProgram::Input::Silent);
        EXPECT_EQ(server.property(window, "_NET_WM_NAME"), title);
        EXPECT_EQ(server.property(window, "WM_NAME"), title);
        program.send_signal(SIGTERM);
        EXPECT_EQ(program.wait(std::chrono::seconds(20)).exit_status, 128 + SIGTERM);
    }
}

// To the desktop every program's window is relief's: its class, its icon made from the default
// relief; and where it opens is the window manager's to say: no position is asked for.
TEST_F(WindowedReliefOne, TellsTheDesktopWhatItIsAndAsksForNoPlace) {
    start({}, BackgroundProgram::Input::Silent);
    EXPECT_EQ(server.property(window, "WM_CLASS"), std::string("relief\0relief\0", 14));
    const auto icon = server.numbers(window, "_NET_WM_ICON");
    ASSERT_TRUE(icon.has_value());
    ASSERT_EQ(icon->size(), 2 + kWindowIcon.size());
    EXPECT_EQ((*icon)[0], kWindowIconSide);
    EXPECT_EQ((*icon)[1], kWindowIconSide);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kWindowIcon.size(); ++i)
        differing += static_cast<uint32_t>((*icon)[2 + i]) != kWindowIcon[i];
    EXPECT_EQ(differing, 0u);
    const auto hints = server.numbers(window, "WM_NORMAL_HINTS");
    ASSERT_TRUE(hints.has_value());
    ASSERT_FALSE(hints->empty());
    // WM_SIZE_HINTS' flags: USPosition is bit 0, PPosition bit 2.
    EXPECT_EQ((*hints)[0] & 0b101, 0) << "flags " << (*hints)[0];
    program.send_signal(SIGTERM);
    EXPECT_EQ(program.wait(std::chrono::seconds(20)).exit_status, 128 + SIGTERM);
}

// Fullscreen covers the display, the window manager's where there is one, and where there is
// none a borderless window over the whole display; Alt+Enter gives the window back.
TEST_F(WindowedReliefOne, FullscreenCoversTheDisplayWithOrWithoutAWindowManager) {
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "openbox" : "no window manager");
        std::string error;
        if (managed) {
            ASSERT_TRUE(server.start_window_manager(error)) << error;
        }
        start({{"RELIEF_FULLSCREEN", "1"}}, BackgroundProgram::Input::Silent);
        EXPECT_TRUE(size_becomes(1280, 1024));
        EXPECT_EQ(window_position(), std::make_pair(0, 0));
        key("alt+Return");
        EXPECT_TRUE(size_becomes(960, 720));
        key("alt+Return");
        EXPECT_TRUE(size_becomes(1280, 1024));
        // The picture at 4:3 over the whole width, black bars of 32 rows above and below, once
        // the window has drawn at its new size.
        const RgbImage shot =
            screenshot_when(managed ? "managed.png" : "unmanaged.png", [&](const RgbImage& s) {
                return s.width == 1280u && near(s.at(640, 40), colours[0], 2);
            });
        ASSERT_EQ(shot.width, 1280u);
        EXPECT_TRUE(near(shot.at(640, 10), Rgb{}, 0));
        EXPECT_TRUE(near(shot.at(640, 40), colours[0], 2));
        program.send_signal(SIGTERM);
        EXPECT_EQ(program.wait(std::chrono::seconds(20)).exit_status, 128 + SIGTERM);
    }
}

// With a window manager, a second run's window opens where the manager puts it, not on top of
// the first.
TEST_F(WindowedReliefOne, AWindowManagerPlacesASecondWindow) {
    std::string error;
    ASSERT_TRUE(server.start_window_manager(error)) << error;
    start({}, BackgroundProgram::Input::Silent);
    const std::string first = window;
    const auto first_place = window_position();
    BackgroundProgram second_program;
    second_program.start(RELIEF_ONE_BINARY, folder.path(),
                         {{"DISPLAY", server.display()}, {"RELIEF_DISPLAY", "window"}},
                         BackgroundProgram::Input::Silent);
    int status = 0;
    const std::string found = server.run(
        "xdotool search --sync --onlyvisible --pid " + std::to_string(second_program.pid()),
        status);
    ASSERT_EQ(status, 0) << "no second window appeared";
    window = found.substr(0, found.find('\n'));
    EXPECT_NE(window_position(), first_place);
    second_program.send_signal(SIGTERM);
    program.send_signal(SIGTERM);
    EXPECT_EQ(second_program.wait(std::chrono::seconds(20)).exit_status, 128 + SIGTERM);
    EXPECT_EQ(program.wait(std::chrono::seconds(20)).exit_status, 128 + SIGTERM);
}

// The whole PC screen is in the window: before the relief is up, the text mode shows the
// banner and the failure; the last key is taken in the window, with standard input silent.
TEST_F(WindowedReliefOne, TextModeShowsInTheWindowAndTakesItsKeys) {
    fs::remove(folder.path() / "bumpmap.dat");
    start({}, BackgroundProgram::Input::Silent);
    int status = 0;
    EXPECT_EQ(server.run("xdotool getwindowname " + window, status),
              "ReliefOne \xe2\x80\x94 Alt+Enter fullscreen \xc2\xb7 Ctrl+F5 screenshot\n");
    // The banner, the credit, an empty line, the dots, the message, the failure line.
    const RgbImage shot = screenshot_when(
        "text.png", [&](const RgbImage& s) { return text_pixels_in_row(s, 5) > 100; });
    for (const int row : {0, 1, 3, 4, 5})
        EXPECT_GT(text_pixels_in_row(shot, row), 100) << "text row " << row;
    for (const int row : {2, 6, 24})
        EXPECT_EQ(text_pixels_in_row(shot, row), 0) << "text row " << row;
    // Ctrl+F5 in text mode saves the text screen as shown, at its own 640 x 400, into the
    // current folder, and says where with the whole path.
    key("ctrl+F5");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("Return");
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    const fs::path saved = folder.path() / "screenshot-00000.png";
    EXPECT_EQ(run.standard_error, "relief: screenshot saved as " + saved.string() + "\n");
    IndexedImage image;
    ASSERT_TRUE(read_png(saved, image));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 400u);
    // Pixel for pixel the screen the program's output leaves, in its two colours.
    TextScreen text;
    text.write(run.standard_output);
    std::vector<uint32_t> expected(640 * 400);
    render_text_screen(text, expected);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const uint8_t* colour = &image.palette_rgb[3 * std::size_t{image.pixels[i]}];
        const uint32_t argb =
            0xFF000000u | uint32_t{colour[0]} << 16 | uint32_t{colour[1]} << 8 | colour[2];
        differing += argb != expected[i];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(std::count(expected.begin(), expected.end(), kTextForeground), 1000);
}

// After the frames the window goes back to text mode, where the report is printed at the top.
TEST_F(WindowedReliefOne, ReportShowsInTheWindowAfterTheFrames) {
    start({}, BackgroundProgram::Input::Silent);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    key("Return");
    // The blank text screen stays half a second before the report.
    const RgbImage shot = screenshot_when(
        "report.png", [&](const RgbImage& s) { return text_pixels_in_row(s, 0) > 100; });
    EXPECT_GT(text_pixels_in_row(shot, 0), 100);
    for (const int row : {1, 2, 12, 24})
        EXPECT_EQ(text_pixels_in_row(shot, row), 0) << "text row " << row;
    key("Return");
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output.substr(0, kReportStart.size()), kReportStart);
}

// Shrunk below 1:1 (the smallest window, 320 x 240) the text screen is averaged over the area
// each window pixel covers, not thinned: every character of the report keeps its ink, so that
// "70.27" never reads as "78.27".
TEST_F(WindowedReliefOne, TextIsReadableInTheSmallestWindow) {
    start({}, BackgroundProgram::Input::Silent);
    int status = 0;
    server.run("xdotool windowsize --sync " + window + " 320 240", status);
    ASSERT_EQ(status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    key("Return");
    // The blank text screen stays half a second before the report.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const RgbImage shot = screenshot("small.png");
    key("Return");
    const RunResult run = program.wait(std::chrono::seconds(20));
    ASSERT_EQ(run.exit_status, 0);
    ASSERT_EQ(shot.width, 320u);
    ASSERT_EQ(shot.height, 240u);

    // The report on a cleared screen, as the window shows it: each 8 x 16 cell of its first row
    // is 4 x 9.6 window pixels, and its ink, the glyph's lit pixels at 0xAA, shrinks with it.
    TextScreen text;
    text.write(run.standard_output.substr(run.standard_output.find("average")));
    const GlyphTable& font = text_font();
    int characters = 0;
    for (int column = 0; column < kTextColumns; ++column) {
        int lit = 0;
        for (const uint8_t bits : font[static_cast<uint8_t>(text.at(column, 0))])
            lit += std::popcount(bits);
        double ink = 0;
        for (uint32_t y = 0; y < 10; ++y) {
            for (uint32_t x = 4 * column; x < 4 * column + 4u; ++x)
                ink += shot.at(x, y)[0];
        }
        const double expected = lit * 0xAA * (4 * 9.6) / (8 * 16);
        EXPECT_NEAR(ink, expected, expected * 0.1 + 40)
            << "'" << text.at(column, 0) << "' at column " << column;
        characters += lit > 0;
    }
    EXPECT_GT(characters, 30);
}

// Another client killing the window's connection, or destroying the window, ends the run at
// once with one line saying so and status 1, instead of Xlib's own silent exit.
TEST_F(WindowedReliefOne, ALostDisplayEndsTheRunWithStatusOne) {
    struct Case {
        const char* xdotool;
        const char* message;
    };
    for (const Case& c :
         {Case{"windowclose", "relief: the window was destroyed by another program\n"},
          Case{"windowkill", "relief: the connection to the display was lost\n"}}) {
        SCOPED_TRACE(c.xdotool);
        start({});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        int status = 0;
        server.run(std::string("xdotool ") + c.xdotool + " " + window, status);
        const RunResult run = program.wait(std::chrono::seconds(20));
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.standard_error, c.message);
    }
}

// Settings that cannot work are refused before the banner, with status 2.
TEST(WindowSettings, AreRefusedBeforeAnythingElse) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> environment;
        std::string error_start;
    };
    // A window asked for and not to be had names the display that did not answer.
    const Case cases[] = {
        {{{"RELIEF_DISPLAY", "window"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":65000"}},
         "relief: RELIEF_DISPLAY=window: cannot open display ':65000' (SDL_VIDEODRIVER=x11: "},
        // Without a driver pinned, SDL would fall back to one that shows nothing.
        {{{"RELIEF_DISPLAY", "window"}, {"DISPLAY", ":65000"}},
         "relief: RELIEF_DISPLAY=window: cannot open display ':65000'\n"},
        {{{"RELIEF_DISPLAY", "window"}},
         "relief: RELIEF_DISPLAY=window: DISPLAY is not set, nor WAYLAND_DISPLAY\n"},
        {{{"RELIEF_DISPLAY", "window"},
          {"WAYLAND_DISPLAY", "wayland-65000"},
          {"XDG_RUNTIME_DIR", "/nonexistent/run"}},
         "relief: RELIEF_DISPLAY=window: cannot reach the Wayland socket "
         "'/nonexistent/run/wayland-65000'\n"},
        {{{"RELIEF_DISPLAY", "window"}, {"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", "/dead/socket"}},
         "relief: RELIEF_DISPLAY=window: cannot open display ':65000'; cannot reach the Wayland "
         "socket '/dead/socket'\n"},
        {{{"RELIEF_ASPECT", "wide"}}, "relief: RELIEF_ASPECT: 'wide' is not one of 4:3, square\n"},
        {{{"RELIEF_DISPLAY", "none"}, {"RELIEF_SCALING", "smooth"}},
         "relief: RELIEF_SCALING: 'smooth' is not one of sharp, nearest, linear\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_start);
        TempFolder folder;
        // Started without the test's own DISPLAY, so that only the case's settings count.
        BackgroundProgram program;
        program.start(RELIEF_ONE_BINARY, folder.path(), c.environment);
        const RunResult run = program.wait(std::chrono::seconds(20));
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.standard_output, "");
        EXPECT_EQ(run.standard_error.substr(0, c.error_start.size()), c.error_start);
    }
}

// Chosen automatically, a display that cannot be reached is passed over for the next host.
TEST(WindowSettings, AnUnreachableDisplayIsPassedOverWhenPickingTheBest) {
    TempFolder folder;
    fs::copy_file(RELIEF_DEFAULT_RELIEF, folder.path() / "bumpmap.dat");
    BackgroundProgram program;
    program.start(RELIEF_ONE_BINARY, folder.path(), {{"DISPLAY", ":65000"}, {"RELIEF_KEYS", "2"}});
    const RunResult run = program.wait(std::chrono::seconds(20));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.standard_output.substr(0, kReportStart.size()), kReportStart);
}

}  // namespace
}  // namespace relief::testing

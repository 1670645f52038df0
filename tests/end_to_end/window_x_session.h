#pragma once
// What an end-to-end test of the window host needs around a real program: a private X server
// of its own, the program running in the background on it, the desktop tools (xdotool,
// ImageMagick's import) run against that server. Screenshots are read back with
// tests/end_to_end/png_file.h.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/end_to_end/png_file.h"
#include "tests/end_to_end/spawn.h"
#include "tests/end_to_end/temp_folder.h"

namespace relief::testing {

// Xvfb on a display number it picks itself, so no other session's display is ever touched.
class PrivateXServer {
  public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Starts the server with one screen of the given size; false with a reason when it cannot.
    bool start(int width, int height, std::string& error);
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

    // Runs a shell command with DISPLAY set to this server and a time limit; its standard
    // output, and its exit status in status.
    std::string run(const std::string& command, int& status) const;

    // Asks the window to close as a window manager does when its close button is clicked
    // (WM_DELETE_WINDOW); false when the server cannot be reached.
    bool request_close(const std::string& window) const;

    // Starts a window manager (openbox) on the server and waits until it manages new windows;
    // false with a reason when it cannot. It ends with the server.
    bool start_window_manager(std::string& error);

    // A property of 32-bit items (CARDINAL, WM_SIZE_HINTS, ...), as Xlib hands them over;
    // nullopt when the window has no such property.
    std::optional<std::vector<long>> numbers(const std::string& window, const char* name) const;

    // A text property of the window (8 bits an item), its bytes as stored, whatever its type;
    // nullopt when the window has no such property. Read with Xlib, so that no tool's locale
    // changes what is seen.
    std::optional<std::string> property(const std::string& window, const char* name) const;

  private:
    // Whether the window manager manages (sets WM_STATE on) a window mapped now.
    bool manages_a_new_window() const;

    pid_t pid_ = -1;
    pid_t window_manager_ = -1;
    std::string display_;
};

// A program started in its folder and left running, its output collected in files.
class BackgroundProgram {
  public:
    BackgroundProgram() = default;
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // How the program's standard input ends.
    enum class Input {
        Empty,   // at its end from the start: reads in text mode return at once
        Silent,  // never ends and nothing is typed there: keys come from the window alone
    };
    // The environment is the test's own without RELIEF_*, DISPLAY, WAYLAND_DISPLAY and the
    // variables the settings name, plus the given settings.
    void start(const std::string& binary, const std::filesystem::path& folder,
               const Settings& environment, Input input = Input::Empty);
    void send_signal(int signal_number) const;
    // The program's process id while it runs (what its window's _NET_WM_PID holds).
    pid_t pid() const { return pid_; }
    // Waits for the program to end; result.timed_out when it had to be killed.
    RunResult wait(std::chrono::seconds timeout);

  private:
    pid_t pid_ = -1;
    int silent_input_ = -1;  // the write end of a silent input, held open
    TempFolder streams_;
};

// True when every named program is on the PATH.
bool tools_available(const std::vector<std::string>& names, std::string& missing);

}  // namespace relief::testing

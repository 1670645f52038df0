/*
 * Runs a throwaway Xvfb server, optionally with openbox on it, and a program under test beside it,
 * each as a child process that the owning object stops when destroyed. The server's display string
 * is set by start(), and the other server methods build on it, so start() has to succeed first.
 * Commands receive it as DISPLAY, while property reads, close requests and the window manager
 * probe each open and close their own Xlib connection. The background program writes its output to
 * files, which are read back once it has ended.
 */
#include "tests/end_to_end/window_x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/files.h"

// Xlib last: its macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace relief::testing {

// The window manager is a client of the server, so it is stopped first, while its display still
// exists. The checks for a positive pid matter: kill() with -1 would signal every process the user
// may signal. Each waitpid() reaps the child, so no zombie outlives the object.
PrivateXServer::~PrivateXServer() {
    if (window_manager_ > 0) {
        ::kill(window_manager_, SIGTERM);
        ::waitpid(window_manager_, nullptr, 0);
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool PrivateXServer::start(int width, int height, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The write end is inherited across exec under the same number, so the server can be told that
    // number as text.
    const std::string fd_text = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ < 0) {
        error = "fork failed";
        return false;
    }
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // -displayfd: the server takes the first free display number and writes it to the pipe.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Reads up to the newline: "99\n" gives "99" and a display of ":99". Our copy of the write end
    // has to be closed before this loop, or a server that dies early would never produce end of
    // file and the read would block for good.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // No digits means the child ended without reporting a display, for instance through _exit(127)
    // when Xvfb is not installed. pid_ stays set, so the destructor still reaps it.
    if (number.empty()) {
        error = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

std::string PrivateXServer::run(const std::string& command, int& status) const {
    const std::string line = "DISPLAY=" + display_ + " timeout 20 " + command;
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("popen failed");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int raw = ::pclose(pipe);
    // An exit code passes through as it is, so 3 stays 3, and timeout reports an expired limit as
    // 124. When the shell itself was ended by a signal there is no exit code, and status becomes
    // -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// The window id is decimal text, and std::stoul throws if it holds no number. True means only that
// the request was sent; the program may still take its time or decline to close.
bool PrivateXServer::request_close(const std::string& window) const {
    Display* connection = XOpenDisplay(display_.c_str());
    if (connection == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected. XCloseDisplay then flushes the request, so no separate
    // XFlush is needed.
    XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(connection);
    return true;
}

bool PrivateXServer::start_window_manager(std::string& error) {
    const std::string display = "DISPLAY=" + display_;
    window_manager_ = ::fork();
    if (window_manager_ < 0) {
        error = "fork failed";
        return false;
    }
    // env puts DISPLAY into the child alone, leaving the test's own environment as it was, and
    // then replaces itself with openbox, so window_manager_ is the pid of openbox itself.
    if (window_manager_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("env", "env", display.c_str(), "openbox", "--sm-disable",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A window manager that manages the screen says so on the root window, and then works
    // through its start-up: a window mapped before it is done is never managed, so it is ready
    // only once it has managed a window of ours.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Up to 200 tries 50 ms apart give about 10 seconds. Running out is not yet a failure: the
        // probe window below decides.
        if (numbers(std::to_string(0), "_NET_SUPPORTING_WM_CHECK"))
            break;
        ::usleep(50'000);
    }
    if (manages_a_new_window())
        return true;
    error = "openbox did not start managing windows";
    return false;
}

bool PrivateXServer::manages_a_new_window() const {
    Display* connection = XOpenDisplay(display_.c_str());
    if (connection == nullptr)
        return false;
    const ::Window probe =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 16, 16, 0, 0, 0);
    const Atom wm_state = XInternAtom(connection, "WM_STATE", False);
    bool managed = false;
    // A map the manager lost is asked for again: each second, for up to 30.
    for (int attempt = 0; attempt < 600 && !managed; ++attempt) {
        // Every 20th pass of 50 ms is one second. The unmap comes first because mapping a window
        // that is already mapped does nothing, so the manager would see no new request.
        if (attempt % 20 == 0) {
            XUnmapWindow(connection, probe);
            XMapWindow(connection, probe);
            XSync(connection, False);
        }
        ::usleep(50'000);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // Reading a missing property also returns Success, with a count of 0, so the count is what
        // shows that WM_STATE has been set.
        managed = XGetWindowProperty(connection, probe, wm_state, 0, 2, False, AnyPropertyType,
                                     &type, &format, &count, &left, &data) == Success &&
                  count > 0;
        if (data != nullptr)
            XFree(data);
    }
    XDestroyWindow(connection, probe);
    XCloseDisplay(connection);
    return managed;
}

std::optional<std::vector<long>> PrivateXServer::numbers(const std::string& window,
                                                         const char* name) const {
    Display* connection = XOpenDisplay(display_.c_str());
    if (connection == nullptr)
        return std::nullopt;
    // Window "0" stands for the root window.
    const ::Window id = window == "0" ? DefaultRootWindow(connection) : std::stoul(window);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> value;
    const int read =
        XGetWindowProperty(connection, id, XInternAtom(connection, name, False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &format, &count, &left, &data);
    if (read == Success && type != 0 && format == 32 && data != nullptr) {
        // Xlib returns format 32 items as an array of long, even where long has 64 bits, so
        // reading them as 32-bit integers would split each value in two. The vector copies them
        // before XFree releases the buffer.
        const long* items = reinterpret_cast<const long*>(data);
        value = std::vector<long>(items, items + count);
    }
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(connection);
    return value;
}

std::optional<std::string> PrivateXServer::property(const std::string& window,
                                                    const char* name) const {
    Display* connection = XOpenDisplay(display_.c_str());
    if (connection == nullptr)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> value;
    const int read =
        XGetWindowProperty(connection, std::stoul(window), XInternAtom(connection, name, False), 0,
                           1 << 20, False, AnyPropertyType, &type, &format, &count, &left, &data);
    // The length comes from count, not from a terminating zero, so a property holding several
    // zero-separated strings, such as WM_CLASS, is kept whole.
    if (read == Success && type != 0 && format == 8 && data != nullptr)
        value = std::string(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(connection);
    return value;
}

BackgroundProgram::~BackgroundProgram() {
    // SIGKILL cannot be caught or ignored, so the waitpid() after it does not hang on a program
    // that refuses to end. After wait() pid_ is -1 and this is skipped.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (silent_input_ >= 0)
        ::close(silent_input_);
}

void BackgroundProgram::start(const std::string& binary, const std::filesystem::path& folder,
                              const Settings& environment, Input input) {
    SpawnRequest request;
    request.binary = binary;
    request.folder = folder;
    // "RELIEF_" has no "=" because it stands for a whole family of names, while "DISPLAY=" names
    // exactly one variable. Each given setting is added in the same form, so its inherited value
    // goes before the new one is put in.
    std::vector<std::string> removed{"RELIEF_", "DISPLAY=", "WAYLAND_DISPLAY="};
    for (const auto& setting : environment)
        removed.push_back(setting.first + "=");
    request.environment = child_environment(removed, environment);
    request.standard_input = "/dev/null";
    if (input == Input::Silent) {
        // A FIFO whose writer this test holds open: the program's reads find nothing, never
        // its end.
        request.standard_input = streams_.path() / "stdin";
        ::mkfifo(request.standard_input.c_str(), 0600);
        // Opening for both reading and writing does not wait for a partner on Linux, whereas a
        // write-only open would block here, before the program that reads the FIFO has been
        // spawned.
        silent_input_ = ::open(request.standard_input.c_str(), O_RDWR | O_CLOEXEC);
    }
    request.standard_output = streams_.path() / "stdout";
    request.standard_error = streams_.path() / "stderr";
    pid_ = spawn(request);
}

// Does nothing before start() or after wait(), when pid_ is -1 and kill() would reach far more
// than this program.
void BackgroundProgram::send_signal(int signal_number) const {
    if (pid_ > 0)
        ::kill(pid_, signal_number);
}

RunResult BackgroundProgram::wait(std::chrono::seconds timeout) {
    RunResult result = wait_for_end(pid_, timeout);
    // The process is finished, and its number may be reused by another one, so it is forgotten
    // here to keep send_signal() and the destructor away from it.
    pid_ = -1;
    result.standard_output = read_file_text(streams_.path() / "stdout");
    result.standard_error = read_file_text(streams_.path() / "stderr");
    return result;
}

// Collects every absent name instead of stopping at the first: if neither xdotool nor import is
// found, missing becomes "xdotool, import". An empty list gives true.
bool tools_available(const std::vector<std::string>& names, std::string& missing) {
    missing.clear();
    for (const std::string& name : names) {
        const std::string check = "command -v " + name + " > /dev/null 2>&1";
        if (std::system(check.c_str()) != 0)
            missing += (missing.empty() ? "" : ", ") + name;
    }
    return missing.empty();
}

}  // namespace relief::testing

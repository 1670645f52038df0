/*
 * Installs two Xlib error handlers that give the terminal back, write one line to stderr and end
 * the process with status 1. The window and the line-start callback are stored before the handlers
 * go in, because a handler may need them as soon as it is called. Xlib passes its handlers no user
 * pointer, so this state is global and one window is watched at a time.
 */
#include "hosts/window/display_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

#include "hosts/process/terminal_mode.h"

namespace relief {

namespace {

// The window being watched, and what Xlib did before: only the window's own thread touches them.
::Window watched_window = 0;
std::function<bool()> at_line_start;
XIOErrorHandler earlier_io_handler = nullptr;
XErrorHandler earlier_error_handler = nullptr;
bool watching = false;

// _exit runs no exit handlers or destructors, so the terminal has to be restored here first.
[[noreturn]] void end_run(const char* what) {
    restore_terminal_now();
    if (::isatty(STDERR_FILENO) != 0 && at_line_start && !at_line_start()) [[maybe_unused]]
        ssize_t n = ::write(STDERR_FILENO, "\n", 1);
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, what, std::strlen(what));
    ::_exit(1);
}

// Xlib ends the process itself should this handler return, so the message must be written before
// that.
int connection_lost(Display*) {
    end_run("relief: the connection to the display was lost\n");
}

int x_error(Display* display, XErrorEvent* event) {
    const bool window_gone = (event->error_code == BadWindow || event->error_code == BadDrawable) &&
                             event->resourceid == watched_window;
    if (window_gone)
        end_run("relief: the window was destroyed by another program\n");
    // Anything else is SDL's business, as it would have been without us.
    return earlier_error_handler != nullptr ? earlier_error_handler(display, event) : 0;
}

}  // namespace

void watch_for_display_loss(SDL_Window* window, std::function<bool()> console_at_line_start) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of info the caller has, so it is set before the
    // call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    watched_window = info.info.x11.window;
    at_line_start = std::move(console_at_line_start);
    earlier_io_handler = XSetIOErrorHandler(connection_lost);
    earlier_error_handler = XSetErrorHandler(x_error);
    watching = true;
}

void stop_watching_for_display_loss() {
    // Without a watch the saved handlers may be null, and Xlib takes null as a request for its
    // default handlers.
    if (!watching)
        return;
    XSetIOErrorHandler(earlier_io_handler);
    XSetErrorHandler(earlier_error_handler);
    watched_window = 0;
    watching = false;
}

}  // namespace relief

/*
 * Turns the environment into a host, runs the program on it and makes an exit status of the
 * outcome. Settings are read and checked first, then the capture is opened and moved into the one
 * host that is built; every refusal ends the process before a host exists. After the program
 * returns, its output is flushed, a pending signal is dealt with and the host is restored, in that
 * order, before a write error is reported.
 */
#include "hosts/run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/host_options.h"
#if RELIEF_HAVE_WINDOW_HOST
#include "hosts/window/window_host.h"
#include "hosts/window/window_options.h"
#include "hosts/window/window_video.h"
#endif
#if RELIEF_HAVE_TERMINAL_HOST
#include "hosts/terminal/terminal_host.h"
#endif

namespace relief {

namespace {

// Does not return, so the cases below that end in it need no break and cannot run into the next
// one.
[[noreturn]] void refuse(const std::string& reason) {
    std::fprintf(stderr, "relief: %s\n", reason.c_str());
    std::exit(2);
}

}  // namespace

int run_program(Program program) {
    std::string error;
    const std::optional<HostOptions> options = read_host_options(std::getenv, error);
    if (!options)
        refuse(error);
    if (options->simd)
        use_simd_target(*options->simd);
#if RELIEF_HAVE_WINDOW_HOST
    // Checked whichever display was asked for, so a bad window setting also stops a terminal or
    // headless run.
    const std::optional<WindowOptions> window_options = read_window_options(std::getenv, error);
    if (!window_options)
        refuse(error);
#endif

    FrameCapture capture;
    if (options->capture_folder && !capture.open(*options->capture_folder, error)) {
        refuse("RELIEF_CAPTURE: " + error);
    }

    std::unique_ptr<HostBase> host;
    switch (options->display) {
        case DisplayChoice::Window:
#if RELIEF_HAVE_WINDOW_HOST
            if (!start_window_video(false, error))
                refuse("RELIEF_DISPLAY=window: " + error);
            host = std::make_unique<WindowHost>(*options, *window_options, std::move(capture));
            break;
#else
            refuse("RELIEF_DISPLAY=window: this build has no window host");
#endif
        case DisplayChoice::Terminal:
#if RELIEF_HAVE_TERMINAL_HOST
            if (!terminal_host_possible()) {
                refuse("RELIEF_DISPLAY=terminal: standard input and output must be a terminal");
            }
            host = std::make_unique<TerminalHost>(*options, std::move(capture),
                                                  colour_depth_from(std::getenv("COLORTERM")));
            break;
#else
            refuse("RELIEF_DISPLAY=terminal: this build has no terminal host");
#endif
        // A window attempt that fails leaves capture unmoved, so it is still whole for the
        // terminal or headless host; its error text is dropped, since another choice follows.
        case DisplayChoice::Best:
#if RELIEF_HAVE_WINDOW_HOST
            // A window when a desktop is there; otherwise the next choice.
            if (start_window_video(true, error)) {
                host = std::make_unique<WindowHost>(*options, *window_options, std::move(capture));
                break;
            }
#endif
#if RELIEF_HAVE_TERMINAL_HOST
            // No window: the terminal, when the program was started from one.
            if (terminal_host_possible()) {
                host = std::make_unique<TerminalHost>(*options, std::move(capture),
                                                      colour_depth_from(std::getenv("COLORTERM")));
                break;
            }
#endif
            [[fallthrough]];
        case DisplayChoice::None:
            host = std::make_unique<HeadlessHost>(*options, std::move(capture));
            break;
    }
    const int status = program(*host);
    // Redirected output is buffered: a closed pipe shows only now, as a SIGPIPE at this flush.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    // Kept at once, because the calls on the host may change errno before the message is printed.
    const int write_error = errno;
    host->exit_if_signalled();
    host->restore();
    if (!written) {
        // A report that never arrived is not a successful run.
        std::fprintf(stderr, "relief: cannot write the output: %s\n", std::strerror(write_error));
        // Takes the place of the program's own status, even a 0.
        return 1;
    }
    return status;
}

}  // namespace relief

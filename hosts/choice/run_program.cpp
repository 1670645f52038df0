#include "hosts/choice/run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "hosts/choice/choose_host.h"
#include "hosts/choice/host_table.h"
#include "hosts/choice/program_arguments.h"
#include "hosts/contract/host_options.h"
#include "hosts/process/exit_signals.h"
#include "support/standard_descriptors.h"

namespace relief {

namespace {

[[noreturn]] void refuse(const std::string& reason) {
    // A signal that came while a host was being chosen (a terminal's answers awaited) ended
    // the run, and no answer is the reason then: the status is the signal's.
    if (const int signal_number = pending_exit_signal(); signal_number != 0)
        std::exit(128 + signal_number);
    std::fprintf(stderr, "relief: %s\n", reason.c_str());
    std::exit(2);
}

int run_on_chosen_host(Program program, std::string_view title,
                       const EnvironmentLookup& environment) {
    reserve_standard_descriptors();
    std::string error;
    const std::optional<HostOptions> options = read_host_options(environment, error);
    if (!options || !check_host_settings(host_table(), environment, error))
        refuse(error);
    if (options->simd)
        use_simd_target(*options->simd);

    const HostSetup setup{*options, environment, title};
    const HostEntry* const entry = choose_host(host_table(), setup, error);
    if (entry == nullptr)
        refuse(error);

    // Only now, and the folder last, so that a run refused before it starts (a frame stream
    // that cannot be written among the reasons) leaves no capture folder behind.
    FrameCapture capture;
    if (options->frame_fd && !capture.open_stream(*options->frame_fd, error))
        refuse("RELIEF_FRAME_FD: " + error);
    if (options->capture_folder && !capture.open(*options->capture_folder, error))
        refuse("RELIEF_CAPTURE: " + error);
    const std::unique_ptr<HostBase> host = entry->make(setup, std::move(capture));

    const int status = program(*host);
    // Redirected output is buffered: a closed pipe shows only now, as a SIGPIPE at this flush.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int write_error = errno;
    host->exit_if_signalled();
    host->restore();
    if (!written) {
        // A report that never arrived is not a successful run.
        std::fprintf(stderr, "relief: cannot write the output: %s\n", std::strerror(write_error));
        return 1;
    }
    // The frames asked for were not all written; the reason was said when it happened.
    if (host->capture_failed() && status == 0)
        return 1;
    return status;
}

}  // namespace

int run_program(Program program, std::string_view title, int argc, char** argv,
                std::string_view keys_help) {
    if (const std::optional<int> answered =
            answer_program_arguments(argc, argv, title, stdout, keys_help))
        return std::fflush(stdout) == 0 ? *answered : 1;
    const int status = run_on_chosen_host(
        program, title, [](const char* name) -> const char* { return std::getenv(name); });
#ifdef __EMSCRIPTEN__
    // In the page, main's own return after the run has slept (ASYNCIFY) reaches nobody: the
    // run's status is handed over by ending the process here.
    std::exit(status);
#endif
    return status;
}

}  // namespace relief

/*
 * Carries out one RunRequest: it translates it into a SpawnRequest, starts the child with spawn,
 * waits with wait_for_end and then reads back the captured streams. The stream files lie in a
 * temporary folder separate from the run's own, so they never mix with the program's files. That
 * folder is removed on return, which is why the text is copied into the result first.
 */
#include "tests/end_to_end/run_binary.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace relief::testing {

RunResult run_binary(const RunRequest& request) {
    const TempFolder streams;
    SpawnRequest spawn_request;
    spawn_request.binary = request.binary;
    spawn_request.arguments = request.arguments;
    spawn_request.folder = request.folder;
    spawn_request.environment = child_environment({"RELIEF_"}, request.environment);
    spawn_request.standard_input = streams.path() / "stdin";
    spawn_request.standard_output = request.standard_output_file.empty()
                                        ? streams.path() / "stdout"
                                        : request.standard_output_file;
    spawn_request.standard_error = streams.path() / "stderr";
    spawn_request.closed_descriptors = request.closed_descriptors;
    spawn_request.ignored_signals = request.ignored_signals;
    spawn_request.file_size_limit = request.file_size_limit;
    std::ofstream(spawn_request.standard_input, std::ios::binary) << request.standard_input;

    // Both ends close-on-exec and closed here once the child runs: the pipe has no reader left.
    int closed_pipe[2] = {-1, -1};
    if (request.standard_output_closed) {
        if (::pipe2(closed_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // In the child spawn duplicates this end onto descriptor 1. That copy stays open across
        // the exec, while both original ends close.
        spawn_request.standard_output_descriptor = closed_pipe[1];
    }
    const pid_t child = spawn(spawn_request);
    if (request.standard_output_closed) {
        ::close(closed_pipe[0]);
        ::close(closed_pipe[1]);
    }
    RunResult result =
        wait_for_end(child, request.timeout, request.send_signal, request.signal_after);
    result.standard_output = read_file_text(streams.path() / "stdout");
    result.standard_error = read_file_text(spawn_request.standard_error);
    return result;
}

}  // namespace relief::testing

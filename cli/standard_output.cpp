/*
 * Recognises "-" as standard output and prepares that descriptor for binary data. The terminal
 * check comes before the signal change, so a refusal leaves the action of SIGPIPE as it was.
 */
#include "cli/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include "support/exit_signal_set.h"

namespace relief::cli {

namespace {

// A handler, not SIG_IGN: the programs relief starts get SIGPIPE's default action back.
extern "C" void let_the_pipe_write_fail(int) {}

}  // namespace

bool names_standard_output(const std::filesystem::path& path) {
    return path == "-";
}

std::string output_name(const std::filesystem::path& path) {
    return names_standard_output(path) ? "standard output" : path.string();
}

bool take_standard_output_for_data(std::string& error) {
    // isatty gives 0 for a closed descriptor too, so that case passes this check.
    if (::isatty(STDOUT_FILENO) == 1) {
        error =
            "standard output is a terminal, which binary data would garble: redirect or "
            "pipe it, or name a file";
        return false;
    }
    let_closed_pipes_fail_writes();
    return true;
}

void let_closed_pipes_fail_writes() {
    // An ignored SIGPIPE already lets the write return EPIPE, so that setting stays.
    if (!signal_ignored(SIGPIPE)) {
        struct sigaction failing_write {};
        failing_write.sa_handler = let_the_pipe_write_fail;
        sigemptyset(&failing_write.sa_mask);
        ::sigaction(SIGPIPE, &failing_write, nullptr);
    }
}

}  // namespace relief::cli

#include "tests/cli/relief_command.h"

#include <signal.h>

#include <thread>

#include "tests/support/files.h"

namespace relief::testing {

using namespace std::chrono_literals;

CommandRun command(std::vector<std::string> arguments) {
    CommandRun run;
    run.arguments = std::move(arguments);
    return run;
}

CommandResult run_relief(const std::filesystem::path& folder, const CommandRun& run) {
    const TempFolder temp, streams;
    SpawnRequest request;
    request.binary = RELIEF_BINARY;
    request.arguments = run.arguments;
    request.folder = folder;
    Settings settings = run.environment;
    settings.emplace_back("TMPDIR", temp.path());
    request.environment = child_environment({"RELIEF_", "TMPDIR="}, settings);
    request.file_size_limit = run.file_size_limit;
    request.ignored_signals = run.ignored_signals;
    request.standard_input = "/dev/null";
    request.standard_output =
        run.standard_output.empty() ? streams.path() / "stdout" : run.standard_output;
    request.standard_error = streams.path() / "stderr";
    const pid_t relief = spawn(request);
    if (run.kill_the_program) {
        // The program is relief's only child.
        const std::filesystem::path children =
            "/proc/" + std::to_string(relief) + "/task/" + std::to_string(relief) + "/children";
        std::string child;
        for (int i = 0; i < 500 && child.empty(); ++i) {
            std::this_thread::sleep_for(10ms);
            child = read_file_text(children);
        }
        std::this_thread::sleep_for(200ms);
        if (!child.empty())
            ::kill(std::stoi(child), SIGKILL);
    }
    CommandResult out;
    out.result = wait_for_end(relief, 60s, run.signal_to_relief, 500ms);
    if (run.standard_output.empty())
        out.result.standard_output = read_file_text(request.standard_output);
    out.result.standard_error = read_file_text(request.standard_error);
    out.left_in_temp = count_files(temp.path());
    return out;
}

}  // namespace relief::testing

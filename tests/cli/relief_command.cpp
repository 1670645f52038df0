#include "tests/cli/relief_command.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "tests/support/files.h"

namespace relief::testing {

using namespace std::chrono_literals;

namespace {

// relief's only child, or -1 while it has none.
pid_t child_of(pid_t relief) {
    const std::string child = read_file_text("/proc/" + std::to_string(relief) + "/task/" +
                                             std::to_string(relief) + "/children");
    return child.empty() ? -1 : std::stoi(child);
}

// The same once there is one; -1 if none appears within 5 s.
pid_t program_of(pid_t relief) {
    for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(10ms)) {
        if (const pid_t child = child_of(relief); child > 0)
            return child;
    }
    return -1;
}

// Waits until the program relief started (no longer a copy of relief) catches the signal, for
// 20 s at most.
void wait_until_program_catches(pid_t relief, int signal_number) {
    const auto exe = [](pid_t process) {
        std::error_code unreadable;
        return std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/exe",
                                             unreadable);
    };
    for (int i = 0; i < 2000; ++i, std::this_thread::sleep_for(10ms)) {
        const pid_t program = child_of(relief);
        if (program < 0 || exe(program) == exe(relief))
            continue;
        const std::string status = read_file_text("/proc/" + std::to_string(program) + "/status");
        const std::size_t at = status.find("SigCgt:");
        if (at == std::string::npos)
            continue;
        const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
        if ((caught >> (signal_number - 1) & 1) != 0)
            return;
    }
}

}  // namespace

CommandRun command(std::vector<std::string> arguments) {
    CommandRun run;
    run.arguments = std::move(arguments);
    return run;
}

CommandRun writing_into(CommandRun run, FailingOutput output) {
    if (output == FailingOutput::ClosedPipe)
        run.standard_output_closed = true;
    else
        run.standard_output = "/dev/full";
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
    request.standard_input = run.standard_input;
    request.standard_output =
        run.standard_output.empty() ? streams.path() / "stdout" : run.standard_output;
    request.standard_error = streams.path() / "stderr";
    // Both ends close-on-exec and closed here once relief runs: the pipe has no reader left.
    int closed_pipe[2] = {-1, -1};
    if (run.standard_output_closed) {
        if (::pipe2(closed_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        request.standard_output_descriptor = closed_pipe[1];
    }
    const pid_t relief = spawn(request);
    if (run.standard_output_closed) {
        ::close(closed_pipe[0]);
        ::close(closed_pipe[1]);
    }
    if (run.kill_the_program) {
        // The program is relief's only child.
        const pid_t program = program_of(relief);
        std::this_thread::sleep_for(200ms);
        if (program > 0)
            ::kill(program, SIGKILL);
    }
    if (run.signal_to_relief != 0) {
        // Once the program catches the signal it is under way, and relief, which started it,
        // passes the signal on: the signal is sent then, however long the start took.
        wait_until_program_catches(relief, run.signal_to_relief);
    }
    CommandResult out;
    out.result = wait_for_end(relief, 60s, run.signal_to_relief);
    if (run.standard_output.empty())
        out.result.standard_output = read_file_text(request.standard_output);
    out.result.standard_error = read_file_text(request.standard_error);
    out.left_in_temp = count_files(temp.path());
    return out;
}

}  // namespace relief::testing

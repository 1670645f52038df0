// relief-terminal-pace: one program on the terminal host, on a pty read as fast as this process
// can, for a while; then it prints the frames the terminal was shown per second, the bytes per
// second it took and the program's CPU use over the same time (user and system, as a share of
// one core), and the rate the program itself reported.
//
// Usage: relief-terminal-pace PROGRAM COLUMNS ROWS SECONDS [NAME=VALUE...]
//        relief-terminal-pace PROGRAM SECONDS [NAME=VALUE...]
// The second form runs it at 80 x 25, 160 x 50 and 320 x 100, each in 24-bit and in 256 colours
// (RELIEF_COLOURS), and prints the table. The program runs in a temporary folder holding the
// default relief, with TERM=xterm-256color, COLORTERM=truecolor and RELIEF_DISPLAY=terminal unless
// the settings say otherwise. Run it under taskset to hold both ends to the same cores. The pty
// answers the host's start-up queries as a plain xterm would (device attributes only), so no
// graphics are offered; RELIEF_TERMINAL_GRAPHICS=kitty sends them anyway, one synchronized update
// per frame too.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFrameEnd = "\x1b[?2026l";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
constexpr std::string_view kDeviceAttributesAnswer = "\x1b[?62;22c";

// The process's user and system time so far, in clock ticks.
struct CpuTicks {
    long user = 0;
    long system = 0;
};
CpuTicks cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end_of_name = text.rfind(')');
    if (end_of_name == std::string::npos)
        return {};
    // Fields after the name: state is the 3rd field of the line, utime the 14th, stime the 15th.
    const char* at = text.c_str() + end_of_name + 2;
    long utime = 0;
    long stime = 0;
    for (int field = 3; field <= 15; ++field) {
        char* next = nullptr;
        const long value = std::strtol(at, &next, 10);
        if (field == 14)
            utime = value;
        if (field == 15)
            stime = value;
        if (field == 3) {  // the state is a letter
            while (*at != ' ' && *at != '\0')
                ++at;
            next = const_cast<char*>(at);
        }
        at = next;
        while (*at == ' ')
            ++at;
    }
    return {utime, stime};
}

struct Reader {
    int fd = -1;
    std::string tail;  // the last bytes, for markers split over two reads
    std::string text;  // everything outside the measured window, for the report
    long long bytes = 0;
    long long frames = 0;
    bool keep_text = true;

    // Reads for up to timeout; false when the pty is closed.
    bool read_some(int timeout_ms) {
        struct pollfd ready {
            fd, POLLIN, 0
        };
        if (::poll(&ready, 1, timeout_ms) <= 0)
            return true;
        static char buffer[1 << 18];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        bytes += n;
        std::string window = tail + std::string(buffer, static_cast<std::size_t>(n));
        for (auto at = window.find(kFrameEnd); at != std::string::npos;
             at = window.find(kFrameEnd, at + 1)) {
            if (at + kFrameEnd.size() > tail.size())
                ++frames;
        }
        for (auto at = window.find(kDeviceAttributesQuery); at != std::string::npos;
             at = window.find(kDeviceAttributesQuery, at + 1)) {
            if (at + kDeviceAttributesQuery.size() > tail.size()) [[maybe_unused]]
                ssize_t w =
                    ::write(fd, kDeviceAttributesAnswer.data(), kDeviceAttributesAnswer.size());
        }
        if (keep_text)
            text.append(buffer, static_cast<std::size_t>(n));
        tail = window.substr(window.size() > 16 ? window.size() - 16 : 0);
        return true;
    }
};

// What one run measured.
struct Pace {
    double frames_per_second = 0;
    double megabytes_per_second = 0;
    double cpu_percent = 0;     // of one core, user and system
    double system_percent = 0;  // the system's part: the kernel's, writing to the pty
    std::string reported;       // the program's own rates, " / " between parts
    bool ended_well = false;
};

// Runs the program on a pty of the given size for the given seconds, settings put into its
// environment last.
Pace run_once(const std::string& program, int columns, int rows, double seconds,
              const std::vector<std::string>& settings) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);

    char folder_template[] = "/tmp/relief-pace-XXXXXX";
    const char* folder = ::mkdtemp(folder_template);
    if (folder == nullptr)
        return {};
    std::filesystem::copy_file(RELIEF_DEFAULT_RELIEF, std::string(folder) + "/bumpmap.dat");

    int leader = -1;
    const pid_t child = ::forkpty(&leader, nullptr, nullptr, &size);
    if (child < 0)
        return {};
    if (child == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("COLORTERM", "truecolor", 1);
        ::setenv("RELIEF_DISPLAY", "terminal", 1);
        for (const std::string& setting : settings)
            ::putenv(const_cast<char*>(setting.c_str()));
        if (::chdir(folder) != 0)
            ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    Reader reader;
    reader.fd = leader;
    // Start-up first: the window opens at the first whole frame.
    while (reader.frames == 0 && reader.read_some(100)) {
    }
    const auto start = Clock::now();
    const CpuTicks cpu_start = cpu_ticks(child);
    const long long frames_start = reader.frames;
    const long long bytes_start = reader.bytes;
    reader.keep_text = false;
    while (Clock::now() - start < std::chrono::duration<double>(seconds) && reader.read_some(5)) {
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const CpuTicks cpu_end = cpu_ticks(child);
    const long long frames = reader.frames - frames_start;
    const long long bytes = reader.bytes - bytes_start;
    reader.keep_text = true;

    // Keys until it ends: one per timed part, then one for the end.
    int status = 0;
    auto next_key = Clock::now();
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= next_key) {
            [[maybe_unused]] ssize_t w = ::write(leader, "\r", 1);
            next_key = Clock::now() + std::chrono::milliseconds(300);
        }
        if (!reader.read_some(5))
            break;
    }
    ::waitpid(child, &status, 0);
    ::close(leader);
    std::filesystem::remove_all(folder);

    Pace pace;
    for (auto at = reader.text.find("average frames per second"); at != std::string::npos;
         at = reader.text.find("average frames per second", at + 1)) {
        const auto colon = reader.text.find(": ", at);
        if (colon != std::string::npos)
            pace.reported +=
                (pace.reported.empty() ? "" : " / ") +
                reader.text.substr(
                    colon + 2, reader.text.find_first_not_of("0123456789.", colon + 2) - colon - 2);
    }
    const double ticks_per_second = static_cast<double>(::sysconf(_SC_CLK_TCK));
    pace.frames_per_second = static_cast<double>(frames) / elapsed;
    pace.megabytes_per_second = static_cast<double>(bytes) / elapsed / 1e6;
    const auto percent = [&](long ticks) {
        return 100.0 * static_cast<double>(ticks) / ticks_per_second / elapsed;
    };
    pace.cpu_percent = percent(cpu_end.user + cpu_end.system - cpu_start.user - cpu_start.system);
    pace.system_percent = percent(cpu_end.system - cpu_start.system);
    pace.ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return pace;
}

bool is_number(const char* text) {
    return *text != '\0' && std::strspn(text, "0123456789.") == std::strlen(text);
}

}  // namespace

int main(int argc, char** argv) {
    // The table's form has the seconds where the other has the columns, and no number after.
    const bool table = argc >= 3 && (argc < 5 || !is_number(argv[3]) || !is_number(argv[4]));
    if (argc < 3 || (!table && argc < 5)) {
        std::fprintf(stderr,
                     "usage: %s PROGRAM COLUMNS ROWS SECONDS [NAME=VALUE...]\n"
                     "       %s PROGRAM SECONDS [NAME=VALUE...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]).string();
    const std::string name = std::filesystem::path(program).filename().string();
    const int first_setting = table ? 3 : 5;
    const std::vector<std::string> settings(argv + first_setting, argv + argc);
    if (!table) {
        const int columns = std::atoi(argv[2]);
        const int rows = std::atoi(argv[3]);
        const Pace pace = run_once(program, columns, rows, std::atof(argv[4]), settings);
        std::printf(
            "%s %dx%d: %.1f frames shown/s, %.2f MB/s, CPU %.1f %% (system %.1f %%), "
            "reported %s\n",
            name.c_str(), columns, rows, pace.frames_per_second, pace.megabytes_per_second,
            pace.cpu_percent, pace.system_percent, pace.reported.c_str());
        return pace.ended_well ? 0 : 1;
    }

    struct Size {
        int columns;
        int rows;
    };
    constexpr Size kSizes[] = {{80, 25}, {160, 50}, {320, 100}};
    constexpr const char* kColours[] = {"24bit", "256"};
    const double seconds = std::atof(argv[2]);
    std::printf("%s, %.0f s each\n", name.c_str(), seconds);
    std::printf(
        "| size | colours | frames shown/s | MB/s | CPU of one core | of it system | "
        "its report |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    bool all_well = true;
    for (const Size size : kSizes) {
        for (const char* colours : kColours) {
            std::vector<std::string> with_colours{std::string("RELIEF_COLOURS=") + colours};
            with_colours.insert(with_colours.end(), settings.begin(), settings.end());
            const Pace pace = run_once(program, size.columns, size.rows, seconds, with_colours);
            std::printf("| %d × %d | %s | %.1f | %.2f | %.1f %% | %.1f %% | %s |\n", size.columns,
                        size.rows, colours, pace.frames_per_second, pace.megabytes_per_second,
                        pace.cpu_percent, pace.system_percent, pace.reported.c_str());
            std::fflush(stdout);
            all_well = all_well && pace.ended_well;
        }
    }
    return all_well ? 0 : 1;
}

/*
 * Runs a function in a forked child under kernel limits and brings its bytes back through a pipe.
 * The parent reads to end of file first and waits for the child afterwards, then judges the reply
 * by the exit status. how_it_ended turns that status into the reason given to the caller.
 */
#include "cli/import/contained_call.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>

#include "support/address_sanitizer.h"

namespace relief::cli {

namespace {

// Enforced by the parent as it reads; the child may write more, and the whole reply is then
// refused.
constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 20;
// Differs from the 0 and 1 run_child also exits with, so that how_it_ended can tell a
// std::bad_alloc from other exceptions.
constexpr int kOutOfMemoryStatus = 3;

// The process's data (heap, writable private mappings, thread stacks) in bytes, as the kernel
// counts it against RLIMIT_DATA; 0 when unknown.
uint64_t data_in_use() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Each turn takes the first word of a line, then skips the rest of that line unless it is the
    // one sought.
    while (status >> key) {
        if (key == "VmData:") {
            uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

bool write_all(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A pipe may take only part of the data, so the rest is offered again.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void run_child(int fd, const std::function<std::vector<uint8_t>()>& work,
                            const ContainedLimits& limits, uint64_t data_at_start) {
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (limits.cpu_seconds > 0) {
        // SIGXCPU at the limit; the kernel's SIGKILL a second later, should it be caught.
        const auto seconds = static_cast<rlim_t>(limits.cpu_seconds);
        const struct rlimit cpu { seconds, seconds + 1 };
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    // The limit covers all the data the process has, so what it starts with is added: 40 MiB in
    // use and 256 MiB allowed make 296 MiB. With the starting figure unknown (0) the sum would be
    // too low, and no limit is set.
    if (limits.data_bytes > 0 && !kAddressSanitizer && data_at_start > 0) {
        const auto bytes = static_cast<rlim_t>(data_at_start + limits.data_bytes);
        const struct rlimit data { bytes, bytes };
        ::setrlimit(RLIMIT_DATA, &data);
    }
    // Nothing may unwind out of here into the copy of the caller's stack. _exit skips the exit
    // handlers and stdio buffers inherited from the parent, which would otherwise run or be
    // written a second time.
    try {
        const std::vector<uint8_t> reply = work();
        ::_exit(write_all(fd, reply.data(), reply.size()) ? 0 : 1);
    } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemoryStatus);
    } catch (...) {
        ::_exit(1);
    }
}

std::string how_it_ended(int status, const ContainedLimits& limits) {
    const std::string memory = std::to_string(limits.data_bytes >> 20) + " MiB of memory";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus)
        return "needs more than its " + memory;
    if (WIFSIGNALED(status)) {
        const int signal_number = WTERMSIG(status);
        // SIGKILL counts as the time limit too, since the hard CPU limit ends the child with it.
        if (signal_number == SIGXCPU || signal_number == SIGKILL)
            return "used up its " + std::to_string(limits.cpu_seconds) + " s of processor time";
        // An allocation that failed inside a library ends that way too.
        return std::string("ended by ") + ::strsignal(signal_number) + " (broken, or needs more" +
               " than its " + memory + ")";
    }
    return "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

ContainedReply call_contained(const std::function<std::vector<uint8_t>()>& work,
                              const ContainedLimits& limits) {
    ContainedReply result;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        result.failure = std::string("cannot start: ") + std::strerror(errno);
        return result;
    }
    // Measured before the fork: the child starts with a copy of this data, so the figure holds for
    // it as well.
    const uint64_t data_at_start = data_in_use();
    const pid_t child = ::fork();
    if (child < 0) {
        result.failure = std::string("cannot start: ") + std::strerror(errno);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipe_fds[0]);
        run_child(pipe_fds[1], work, limits, data_at_start);
    }
    ::close(pipe_fds[1]);
    uint8_t buffer[1 << 14];
    bool too_long = false;
    // End of file comes only when no write end is open, which is why the parent closed its own
    // first.
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Past the limit the loop reads on and drops the excess, so that the child does not block
        // on a full pipe and can exit. What was kept is cleared below.
        if (result.reply.size() + static_cast<std::size_t>(n) > kMaxReplyBytes)
            too_long = true;
        else
            result.reply.insert(result.reply.end(), buffer, buffer + n);
    }
    ::close(pipe_fds[0]);
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // With SIGCHLD ignored (inherited so) the child is gone unwaited: it replies only once its
    // work is done, so a reply is its success.
    const bool exited_well =
        waited == child ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : !result.reply.empty();
    result.completed = exited_well && !too_long;
    if (!result.completed) {
        result.reply.clear();
        result.failure = too_long ? "replied more than it may" : how_it_ended(status, limits);
    }
    return result;
}

}  // namespace relief::cli

#include "hosts/process/exit_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "hosts/process/terminal_mode.h"
#include "support/exit_signal_set.h"

namespace relief {

namespace {

// Signal handlers can reach only static state.
volatile std::sig_atomic_t pending_signal = 0;
std::atomic<void (*)()> continue_hook{nullptr};
bool installed = false;

// Signals that stop the process: the terminal is given back while it is stopped, and taken
// again when it continues. SIGTTIN and SIGTTOU come to a background job that reads from or sets
// up the terminal; SIGSTOP cannot be caught.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Signals of a fault: the terminal is given back at once, then the signal takes its course.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS};
struct sigaction earlier_crash_actions[std::size(kCrashSignals)] = {};

extern "C" void note_exit_signal(int signal_number) {
    if (pending_signal != 0) {
        restore_terminal_now();
        ::_exit(128 + signal_number);
    }
    pending_signal = signal_number;
}

extern "C" void stop_with_terminal_given_back(int signal_number) {
    const int saved_errno = errno;
    suspend_terminal_now();
    // Stop for real with the default action, then carry on from here when continued.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(signal_number, &stop, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal_number);
    // Continued (SIGCONT).
    ::sigaction(signal_number, &ours, nullptr);
    resume_terminal_now();
    errno = saved_errno;
}

extern "C" void pass_on_continue(int) {
    const int saved_errno = errno;
    if (void (*const hook)() = continue_hook.load(); hook != nullptr)
        hook();
    errno = saved_errno;
}

extern "C" void restore_then_crash(int signal_number) {
    restore_terminal_now();
    // Hand the signal to what was there before us. It is blocked until this handler returns,
    // so it is delivered then; a fault also recurs when its instruction runs again.
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (kCrashSignals[i] == signal_number) {
            ::sigaction(signal_number, &earlier_crash_actions[i], nullptr);
        }
    }
    ::raise(signal_number);
}

}  // namespace

void install_exit_signal_handlers() {
    if (installed)
        return;
    installed = true;
    sigset_t everything;
    sigset_t blocked_before;
    sigfillset(&everything);
    ::sigprocmask(SIG_SETMASK, &everything, &blocked_before);

    struct sigaction action {};
    action.sa_handler = note_exit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: blocking waits return and look at the flag
    // The run ends at its next operation, cleanly.
    for_each_exit_signal([&](int s) { set_unless_ignored(s, action); });

    struct sigaction stop {};
    stop.sa_handler = stop_with_terminal_given_back;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (const int s : kStopSignals)
        set_unless_ignored(s, stop);

    // A continue interrupts no wait for good: the waits that it cuts short go on.
    struct sigaction resumed {};
    resumed.sa_handler = pass_on_continue;
    sigemptyset(&resumed.sa_mask);
    resumed.sa_flags = SA_RESTART;
    set_unless_ignored(SIGCONT, resumed);

    // Crash handlers run on a stack of their own, so a stack overflow still restores.
    static char crash_stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = crash_stack;
    alternate.ss_size = sizeof crash_stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction crash {};
    crash.sa_handler = restore_then_crash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        set_unless_ignored(kCrashSignals[i], crash, earlier_crash_actions[i]);

    ::sigprocmask(SIG_SETMASK, &blocked_before, nullptr);
}

void call_on_continue(void (*hook)()) {
    continue_hook = hook;
}

int pending_exit_signal() {
    return pending_signal;
}

}  // namespace relief

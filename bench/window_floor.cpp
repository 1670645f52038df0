// relief-window-floor: the least a window's thread can cost, to set its figures beside: a
// thread that wakes once a refresh of the 70.086 Hz retrace and fills a window's pixels, width x
// height x 4 bytes, with memset, for a given time. bench/window_cost.sh measures its CPU as it
// measures the window's, on the same cores.
//
// Usage: relief-window-floor WIDTH HEIGHT SECONDS

#include <pthread.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kNanosecondsPerRefresh = 1'000'000'000LL * 1000 / 70086;

int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void sleep_until_ns(int64_t at) {
    const timespec until{static_cast<time_t>(at / 1'000'000'000),
                         static_cast<long>(at % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: relief-window-floor WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const long width = std::strtol(argv[1], nullptr, 10);
    const long height = std::strtol(argv[2], nullptr, 10);
    const double seconds = std::strtod(argv[3], nullptr);
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || !(seconds > 0)) {
        std::fprintf(stderr, "relief-window-floor: a size of 1..16384 and a time over 0\n");
        return 2;
    }
    // Named as the window's thread is, so the script finds it the same way.
    pthread_setname_np(pthread_self(), "relief-window");
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 1);
    const int64_t start = now_ns();
    const auto refreshes = static_cast<int64_t>(seconds * 1e9 / kNanosecondsPerRefresh);
    for (int64_t refresh = 1; refresh <= refreshes; ++refresh) {
        sleep_until_ns(start + refresh * kNanosecondsPerRefresh);
        std::memset(pixels.data(), static_cast<int>(refresh & 0xFF), pixels.size());
        // The stores must happen: the buffer is looked at by no one else.
        asm volatile("" : : "r"(pixels.data()) : "memory");
    }
    return 0;
}

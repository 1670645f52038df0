#include "hosts/keys/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace relief {

namespace {
// How long the start of an escape sequence waits for the rest before it counts as a lone Esc.
constexpr auto kEscapeWait = std::chrono::milliseconds(30);
}  // namespace

StdinKeys::StdinKeys(int fd, std::function<void()> check_exit)
    : fd_(fd), check_exit_(std::move(check_exit)) {}

void StdinKeys::fill(int timeout_ms) {
    if (at_end_)
        return;
    struct pollfd poller {
        fd_, POLLIN, 0
    };
    const int ready = ::poll(&poller, 1, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR)
            check_exit_();
        else
            at_end_ = true;
        return;
    }
    if (ready == 0)
        return;
    // One byte at a time and only until a key is complete: what is typed beyond the keys the
    // program reads stays in the terminal for whoever reads it next, the shell at the end.
    for (;;) {
        uint8_t byte = 0;
        const ssize_t count = ::read(fd_, &byte, 1);
        if (count < 0) {
            if (errno == EINTR)
                check_exit_();
            else if (errno != EAGAIN)
                at_end_ = true;
            return;
        }
        if (count == 0) {
            decoder_.flush_pending(keys_);
            at_end_ = true;
            return;
        }
        const bool was_pending = decoder_.has_pending();
        decoder_.feed(&byte, 1, keys_);
        if (decoder_.has_pending() && !was_pending)
            pending_since_ = std::chrono::steady_clock::now();
        if (!keys_.empty())
            return;
        struct pollfd more {
            fd_, POLLIN, 0
        };
        if (::poll(&more, 1, 0) <= 0)
            return;
    }
}

bool StdinKeys::waiting() {
    if (keys_.empty())
        fill(0);
    if (keys_.empty() && decoder_.has_pending() &&
        std::chrono::steady_clock::now() - pending_since_ >= kEscapeWait) {
        decoder_.flush_pending(keys_);
    }
    return !keys_.empty() || at_end_;
}

bool StdinKeys::typed_key_waiting() {
    waiting();
    return !keys_.empty();
}

uint8_t StdinKeys::read() {
    while (keys_.empty()) {
        if (at_end_)
            return kEnterKey;
        if (decoder_.has_pending()) {
            const auto waited = std::chrono::steady_clock::now() - pending_since_;
            if (waited >= kEscapeWait) {
                decoder_.flush_pending(keys_);
                break;
            }
            fill(static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(kEscapeWait - waited).count()));
        } else {
            fill(-1);
        }
    }
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace relief

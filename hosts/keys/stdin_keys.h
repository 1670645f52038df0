#pragma once
// Keys from standard input: a terminal in raw mode, or a pipe or file read byte by byte.
// At the end of input a key is always waiting and reads give 13, so a run never hangs.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "hosts/keys/key_source.h"
#include "hosts/keys/terminal_key_decoder.h"

namespace relief {

class StdinKeys final : public KeySource {
  public:
    // check_exit is called whenever a wait is interrupted by a signal; it may end the process.
    StdinKeys(int fd, std::function<void()> check_exit);
    bool waiting() override;
    uint8_t read() override;
    // True only for a key really typed: the end of input, which waiting() reports as a key so
    // that a run can finish, does not count here.
    bool typed_key_waiting() override;
    std::optional<MouseReport> mouse() const override { return decoder_.mouse(); }

  private:
    // Reads what is there, waiting up to timeout_ms (-1: without limit) for the first byte.
    void fill(int timeout_ms);

    int fd_ = -1;
    std::function<void()> check_exit_;
    TerminalKeyDecoder decoder_;
    std::deque<uint8_t> keys_;
    std::chrono::steady_clock::time_point pending_since_{};
    bool at_end_ = false;
};

}  // namespace relief

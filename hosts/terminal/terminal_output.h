#pragma once
// The terminal as a sink for frames that must never hold the program up: bytes go out through
// a non-blocking descriptor, what the terminal cannot take yet stays pending and is sent on
// later calls, and a terminal that has gone away is reported rather than waited for.

#include <chrono>
#include <cstddef>

namespace relief {

class TerminalOutput {
  public:
    enum class Progress { Done, Behind, Closed };
    enum class Room { Ready, TimeUp, Interrupted };
    using Clock = std::chrono::steady_clock;

    // Opens a descriptor of its own for the terminal on fd, so that making it non-blocking
    // leaves fd (shared with the shell) as it was. Without one, fd itself is used and checked
    // for room before each write.
    explicit TerminalOutput(int fd);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Starts sending the bytes, which must stay unchanged until nothing is pending.
    Progress send(const char* bytes, std::size_t count);
    // Sends more of what is pending, as much as the terminal takes now.
    Progress flush();
    bool pending() const { return left_ != 0; }
    // Waits until the terminal can take more output, the time is up, or a signal comes.
    Room wait_for_room(Clock::duration limit) const;
    // Forgets what is pending (the terminal is being left).
    void drop() { left_ = 0; }
    // Bytes the terminal driver still holds for the device, where it can tell; 0 otherwise.
    std::size_t queued() const;

  private:
    int fd_ = -1;
    bool own_fd_ = false;
    const char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace relief

#pragma once
// The window's type-ahead: key codes waiting for the program, in a fixed ring that never
// allocates. Like the PC's keyboard buffer it has a limit, and keys beyond it are dropped.

#include <array>
#include <cstddef>
#include <cstdint>

namespace relief {

class KeyQueue {
  public:
    static constexpr std::size_t kCapacity = 32;

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    std::size_t room() const { return kCapacity - count_; }

    // False (and nothing stored) when the queue is full.
    bool push(uint8_t code) {
        if (count_ == kCapacity)
            return false;
        codes_[(first_ + count_) % kCapacity] = code;
        ++count_;
        return true;
    }

    // The oldest code; the queue must not be empty.
    uint8_t pop() {
        const uint8_t code = codes_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return code;
    }

  private:
    std::array<uint8_t, kCapacity> codes_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace relief

#pragma once
// The numbered memory blocks of a program, allocated at start-up and freed at shutdown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace relief {

inline constexpr uint16_t kSurfaceParagraphs = 4000;   // 64000 bytes
inline constexpr uint16_t kLightMapParagraphs = 4096;  // 65536 bytes

// A program's names for its blocks: an enum whose values are the block numbers.
template <class Name>
concept BlockName = std::is_enum_v<Name>;

class BufferSet {
  public:
    // The explorer holds the most: every technique's buffers at once.
    static constexpr std::size_t kMaxBlocks = 10;

    // The sizes of blocks #1, #2, ... in paragraphs, in allocation order.
    BufferSet(std::initializer_list<uint16_t> paragraphs);

    std::size_t size() const { return count_; }
    uint16_t paragraphs(std::size_t number) const { return paragraphs_[number - 1]; }
    // Block #number (1-based, as the start-up messages count them); nullptr until allocated.
    uint8_t* block(std::size_t number) const { return blocks_[number - 1]; }
    // The same block by the program's name for it.
    template <BlockName Name>
    uint8_t* block(Name name) const {
        return block(static_cast<std::size_t>(name));
    }
    void set_block(std::size_t number, uint8_t* block) { blocks_[number - 1] = block; }

  private:
    std::array<uint16_t, kMaxBlocks> paragraphs_{};
    std::array<uint8_t*, kMaxBlocks> blocks_{};
    std::size_t count_ = 0;
};

}  // namespace relief

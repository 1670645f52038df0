#pragma once
// Blocks from the heap with the zero margins every surface relies on, for the hosts' alloc_block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace relief {

class BlockHeap {
  public:
    // A zeroed block of bytes with kBlockMargin zero bytes on each side and 64-byte aligned
    // contents, or nullptr when the heap has no room for it.
    uint8_t* allocate(std::size_t bytes);
    // Releases a block from allocate; any other pointer, or nullptr, is ignored.
    void release(uint8_t* block);

  private:
    struct AlignedDelete {
        void operator()(uint8_t* storage) const;
    };
    struct Entry {
        std::unique_ptr<uint8_t, AlignedDelete> storage;
        uint8_t* contents = nullptr;
    };
    std::vector<Entry> blocks_;
};

}  // namespace relief

/*
 * Gives out zeroed blocks that lie inside larger allocations owned by the vector; callers hold
 * only the inner pointer, which release uses as its key. Blocks not released are freed with the
 * BlockHeap.
 */
#include "core/block_heap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/surface.h"

namespace relief {

namespace {
constexpr std::align_val_t kAlignment{64};
}

// Memory from the aligned new must be deleted with the same alignment.
void BlockHeap::AlignedDelete::operator()(uint8_t* storage) const {
    ::operator delete[](storage, kAlignment);
}

uint8_t* BlockHeap::allocate(std::size_t bytes) {
    const std::size_t total = bytes + 2 * kBlockMargin;
    auto* storage = static_cast<uint8_t*>(::operator new[](total, kAlignment, std::nothrow));
    if (storage == nullptr)
        return nullptr;
    std::memset(storage, 0, total);
    Entry entry;
    entry.storage.reset(storage);
    entry.contents = storage + kBlockMargin;
    // If the vector cannot grow, entry still owns the storage and frees it on return.
    try {
        blocks_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return blocks_.back().contents;
}

void BlockHeap::release(uint8_t* block) {
    auto it = std::find_if(blocks_.begin(), blocks_.end(),
                           [block](const Entry& e) { return e.contents == block; });
    if (it != blocks_.end())
        blocks_.erase(it);
}

}  // namespace relief

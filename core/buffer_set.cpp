/*
 * Copies the sizes in list order, so the first one belongs to block 1.
 */
#include "core/buffer_set.h"

#include <cassert>

namespace relief {

BufferSet::BufferSet(std::initializer_list<uint16_t> paragraphs) {
    assert(paragraphs.size() <= kMaxBlocks);
    for (uint16_t p : paragraphs)
        paragraphs_[count_++] = p;
}

}  // namespace relief

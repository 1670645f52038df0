#pragma once
// Small relief fixtures for renderer tests: surfaces in blocks with zero margins.

#include <cstdint>
#include <vector>

#include "core/block_heap.h"
#include "core/surface.h"

namespace relief::testing {

// A 64000-byte surface inside a block with zero margins, as the programs have them.
class TestSurface {
  public:
    explicit TestSurface(uint8_t fill = 0);
    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    uint8_t& at(int row, int column) { return bytes_[surface_offset(row, column)]; }
    uint8_t at(int row, int column) const { return bytes_[surface_offset(row, column)]; }
    void fill(uint8_t value);

  private:
    BlockHeap heap_;
    uint8_t* bytes_ = nullptr;
};

// A deterministic pseudo-random relief (xorshift), the same for the same seed.
void fill_random(TestSurface& surface, uint32_t seed);

// The 64000 bytes of such a relief, as a "bumpmap.dat" holds them.
std::vector<uint8_t> random_relief_file(uint32_t seed);

// A surface holding the relief of a file's bytes (the first 64000 of them).
void load_relief(const std::vector<uint8_t>& file, TestSurface& surface);

}  // namespace relief::testing

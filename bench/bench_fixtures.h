#pragma once
// The inputs every benchmark shares: reliefs in blocks with zero margins, as the programs have
// them, and the light positions the programs' own paths produce.

#include <cstdint>
#include <string>
#include <vector>

#include "core/block_heap.h"
#include "core/light_path.h"

namespace relief::bench {

enum class ReliefKind { Bundled, Random };

const char* relief_kind_name(ReliefKind kind);

// The bytes of a relief of the given kind: the bundled bumpmap.dat or a fixed random field.
std::vector<uint8_t> relief_bytes(ReliefKind kind);

// One block from a heap of its own, zeroed, with the margins every block has.
class Block {
  public:
    explicit Block(std::size_t bytes);
    uint8_t* data() const { return bytes_; }

  private:
    BlockHeap heap_;
    uint8_t* bytes_ = nullptr;
};

// Every position of a path's cycle: 128 for variant A, 256 for variant B.
std::vector<LightPos> light_cycle(LightPathVariant variant);

}  // namespace relief::bench

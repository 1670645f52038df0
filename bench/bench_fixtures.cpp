/*
 * Builds the benchmarks' inputs. Relief bytes come from a fixed-seed generator or a file, and a
 * file of the wrong size ends the process with status 2. Light positions come from stepping a path
 * from its start.
 */
#include "bench/bench_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/surface.h"
#include "core/trig_tables.h"

namespace relief::bench {

const char* relief_kind_name(ReliefKind kind) {
    return kind == ReliefKind::Bundled ? "bundled" : "random";
}

std::vector<uint8_t> relief_bytes(ReliefKind kind) {
    if (kind == ReliefKind::Random) {
        std::vector<uint8_t> bytes(kSurfaceBytes);
        // Must not be zero: the xorshift steps below would then yield only zeros.
        uint32_t x = 0x2545f491;
        for (uint8_t& byte : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<uint8_t>(x >> 24);
        }
        return bytes;
    }
    std::ifstream file(RELIEF_DEFAULT_RELIEF, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    // Also catches a file that failed to open, which reads as zero bytes.
    if (bytes.size() != kSurfaceBytes) {
        std::fprintf(stderr, "relief-bench: %s is not a 64000-byte relief; build default-relief\n",
                     RELIEF_DEFAULT_RELIEF);
        std::exit(2);
    }
    return bytes;
}

// Relies on heap_ being declared before bytes_, so the heap is constructed before it allocates.
Block::Block(std::size_t bytes) : bytes_(heap_.allocate(bytes)) {}

std::vector<LightPos> light_cycle(LightPathVariant variant) {
    TrigTables tables;
    build_trig_tables(tables);
    LightPath path = LightPath::start(variant);
    // The size sets the number of steps: one per element, in path order.
    std::vector<LightPos> positions(variant == LightPathVariant::A ? 128 : 256);
    for (LightPos& position : positions)
        position = next_light_pos(path, tables);
    return positions;
}

}  // namespace relief::bench

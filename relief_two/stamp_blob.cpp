#include "relief_two/stamp_blob.h"

#include <array>
#include <cstring>

#include "core/surface.h"

namespace relief {

namespace {

struct BlobRun {
    int first_column = 0;  // from the reference point's column
    int length = 0;
};

// One run per row of the blob, from its reference row down.
constexpr std::array<BlobRun, 5> kBlobRuns{{{1, 4}, {0, 6}, {0, 6}, {0, 6}, {1, 4}}};

}  // namespace

void stamp_blob(uint8_t* surface, int column, int row, uint8_t value) {
    for (int i = 0; i < static_cast<int>(kBlobRuns.size()); ++i) {
        const BlobRun& run = kBlobRuns[i];
        std::memset(surface + surface_offset(row + i, column + run.first_column), value,
                    static_cast<std::size_t>(run.length));
    }
}

}  // namespace relief

#include "tests/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of their own: inlined into a test's templates, GCC takes the free() of a replaced
// operator delete for a mismatch.
namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace relief::testing {

uint64_t allocations_so_far() {
    return allocations.load();
}

}  // namespace relief::testing

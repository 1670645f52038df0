/*
 * Checks a screen pixel by pixel against the expected one and words the first mismatch as a
 * GoogleTest failure.
 */
#include "tests/support/compare_screen.h"

#include "core/surface.h"

namespace relief::testing {

::testing::AssertionResult compare_screen(std::span<const uint8_t> got, const Screen& expected) {
    // Must come before the loop, which indexes got by expected's length.
    if (got.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "the screen holds " << got.size() << " pixels, not " << expected.size();
    }
    std::size_t first = expected.size();
    std::size_t differing = 0;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        if (got[p] != expected[p]) {
            if (differing++ == 0)
                first = p;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // At a width of 320, offset 650 reads as row 2, column 10. int{} prints the pixels as numbers,
    // not characters.
    return ::testing::AssertionFailure()
           << "row " << first / kSurfaceWidth << ", column " << first % kSurfaceWidth
           << ": expected " << int{expected[first]} << ", got " << int{got[first]} << " ("
           << differing << " pixels differ)";
}

}  // namespace relief::testing

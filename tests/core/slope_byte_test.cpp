/*
 * Checks that slope_byte turns a pair of bytes into 127 plus half their difference, rounded down
 * and wrapped to 8 bits, on chosen pairs and then on all 65536.
 */
#include "core/slope_byte.h"

#include <gtest/gtest.h>

namespace relief {
namespace {

TEST(SlopeByte, ListedPairs) {
    struct Case {
        uint8_t a, b, expected;
    };
    // For (0, 255) half of -255 rounds down to -128, and 127 - 128 = -1 wraps to 255.
    for (const Case c : {Case{200, 200, 127},
                         {5, 4, 127},
                         {4, 5, 126},
                         {3, 0, 128},
                         {10, 30, 117},
                         {255, 0, 254},
                         {255, 1, 254},
                         {1, 255, 0},
                         {0, 255, 255}}) {
        EXPECT_EQ(slope_byte(c.a, c.b), c.expected) << int{c.a} << "," << int{c.b};
    }
}

// Floor halving over every pair, written independently of the shift.
TEST(SlopeByte, EveryPairIsTheFlooredHalfDifferencePlus127) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const int d = a - b;
            // Division truncates toward zero, so a negative d has its magnitude rounded up first:
            // -5 gives -(6 / 2) = -3.
            const int half = d >= 0 ? d / 2 : -((-d + 1) / 2);
            ASSERT_EQ(slope_byte(static_cast<uint8_t>(a), static_cast<uint8_t>(b)),
                      (127 + half + 256) % 256)
                << a << "," << b;
        }
    }
}

}  // namespace
}  // namespace relief

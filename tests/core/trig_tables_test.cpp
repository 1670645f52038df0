/*
 * Checks the sine and cosine tables, whose 256 entries span one full turn at a scale of 256. One
 * test recomputes every entry in long double; the others check fixed values, the number of
 * full-scale entries and the symmetries that tie the two tables together.
 */
#include "core/trig_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace relief {
namespace {

class TrigTablesTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test and calls this before its body, so no test
    // depends on another's tables.
    void SetUp() override { build_trig_tables(tables); }
    TrigTables tables;
};

// trunc(f(i / 256 * pi * 2) * 256) with the angle and the function in long double throughout.
// Entries that are not exact lie at least 0.01 from an integer, so this reference and the
// tables' own evaluation (sin and cos in double) cannot truncate to different values; checking
// that margin keeps the comparison honest.
TEST_F(TrigTablesTest, EveryEntryIsTheTruncatedLongDoubleValue) {
    const long double pi = std::numbers::pi_v<long double>;
    for (int i = 0; i < 256; ++i) {
        const long double angle = static_cast<long double>(i) / 256 * pi * 2;
        const long double sin_scaled = std::sin(angle) * 256;
        const long double cos_scaled = std::cos(angle) * 256;
        EXPECT_EQ(tables.sin_table[i], static_cast<int>(std::trunc(sin_scaled))) << "sin " << i;
        EXPECT_EQ(tables.cos_table[i], static_cast<int>(std::trunc(cos_scaled))) << "cos " << i;
        for (const long double scaled : {sin_scaled, cos_scaled}) {
            const long double to_integer = std::abs(scaled - std::round(scaled));
            // The first bound admits the quarter turns, where the true value is a whole number and
            // only rounding error remains, as for the sine at index 128.
            EXPECT_TRUE(to_integer < 1e-9L || to_integer > 0.01L) << i << ": " << scaled;
        }
    }
}

TEST_F(TrigTablesTest, EntriesAtAndBesideTheQuarterTurns) {
    struct Case {
        int index;
        int cos_value;
    };
    // Entries are cut, not rounded: at index 32, 256 * cos(45 degrees) is about 181.02 and gives
    // 181.
    for (const Case c : {Case{0, 256},
                         {1, 255},
                         {2, 255},
                         {32, 181},
                         {63, 6},
                         {64, 0},
                         {65, -6},
                         {127, -255},
                         {128, -256},
                         {192, 0}}) {
        EXPECT_EQ(tables.cos_table[c.index], c.cos_value) << "cos " << c.index;
    }
    // The struct is reused, so cos_value holds the expected sine here.
    for (const Case c : {Case{0, 0},
                         {1, 6},
                         {4, 25},
                         {63, 255},
                         {64, 256},
                         {128, 0},
                         {129, -6},
                         {191, -255},
                         {192, -256}}) {
        EXPECT_EQ(tables.sin_table[c.index], c.cos_value) << "sin " << c.index;
    }
}

TEST_F(TrigTablesTest, ExactlyFourEntriesReachTheFullScale) {
    int full = 0;
    for (int i = 0; i < 256; ++i) {
        full += std::abs(tables.cos_table[i]) == 256;
        full += std::abs(tables.sin_table[i]) == 256;
        EXPECT_LE(std::abs(tables.cos_table[i]), 256);
        EXPECT_LE(std::abs(tables.sin_table[i]), 256);
    }
    // The cosine reaches full scale at 0 and 128, the sine at 64 and 192; their neighbours
    // truncate to 255.
    EXPECT_EQ(full, 4);
}

TEST_F(TrigTablesTest, Symmetries) {
    for (int i = 0; i < 256; ++i) {
        // Adding 256 keeps the index from going negative for i below 64: i = 0 reads cosine entry
        // 192, which is 0 like sine entry 0.
        EXPECT_EQ(tables.sin_table[i], tables.cos_table[(i - 64 + 256) % 256]) << i;
        // This holds because truncation treats both signs alike; rounding down would pair 6 with
        // -7.
        EXPECT_EQ(tables.sin_table[(i + 128) % 256], -tables.sin_table[i]) << i;
        // The modulus sends i = 0 back to entry 0, not to 256, which is past the end.
        EXPECT_EQ(tables.cos_table[i], tables.cos_table[(256 - i) % 256]) << i;
    }
}

}  // namespace
}  // namespace relief

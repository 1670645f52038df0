/*
 * Builds the palette of each of three programs from its parameters and checks chosen entries, the
 * index at which each channel first reaches 63, and two rules for the whole table: no channel
 * falls as the index rises, and none exceeds 63. A palette is a flat array of 256 entries with
 * three channel bytes each. The expected values sit in rows at the end, and one parameterized test
 * runs once per row.
 */
#include "core/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace relief {
namespace {

struct Entry {
    int index;
    std::array<int, 3> rgb;
};

// Entry i starts at byte 3 * i, so entry 128 is bytes 384 to 386. Widening to int makes a failed
// comparison print numbers, not characters.
std::array<int, 3> entry(const Palette& p, int i) {
    return {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
}

// The first index at which a channel reaches 63, or -1.
int first_full(const Palette& p, int channel) {
    // The upward scan finds where saturation starts; since the test also demands that channels
    // never fall or pass 63, all later entries are 63 as well.
    for (int i = 0; i < 256; ++i) {
        if (p[3 * i + channel] == 63)
            return i;
    }
    return -1;
}

struct PaletteCase {
    const char* name;
    PaletteParams params;
    std::vector<Entry> entries;
    std::array<int, 3> first_full_at;  // per channel, -1 for never
};

// A failing case prints its program's name, not the bytes of the row.
void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.name;
}

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTest, ListedEntriesAndSaturation) {
    const PaletteCase& c = GetParam();
    // The braces zero the palette, so a byte that build_palette did not write reads as 0 and not
    // as leftover memory.
    Palette palette{};
    build_palette(c.params, palette);
    for (const Entry& e : c.entries)
        EXPECT_EQ(entry(palette, e.index), e.rgb) << e.index;
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(first_full(palette, channel), c.first_full_at[channel]) << channel;
    }
    // Starts at 1 because each entry is compared with the one before it. Entry 0 needs no limit
    // check of its own: it is at most entry 1, which is at most 63.
    for (int i = 1; i < 256; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            // Equal neighbours are allowed: entries 0 to 2 of ReliefThree are all black.
            EXPECT_LE(palette[3 * (i - 1) + channel], palette[3 * i + channel]) << i;
            EXPECT_LE(palette[3 * i + channel], 63);
        }
    }
}

// The last triple of a row holds the saturation indices. ReliefTwo's first channel ends at 57 in
// entry 255, so it never reaches 63 and its index is -1.
INSTANTIATE_TEST_SUITE_P(Rows, PaletteTest,
                         ::testing::Values(PaletteCase{"ReliefOne",
                                                       kReliefOnePalette,
                                                       {{0, {19, 9, 8}},
                                                        {128, {48, 24, 20}},
                                                        {200, {63, 38, 34}},
                                                        {230, {63, 62, 57}},
                                                        {239, {63, 63, 63}},
                                                        {255, {63, 63, 63}}},
                                                       {194, 231, 239}},
                                           PaletteCase{"ReliefTwo",
                                                       kReliefTwoPalette,
                                                       {{0, {4, 12, 6}},
                                                        {1, {4, 13, 6}},
                                                        {128, {13, 41, 20}},
                                                        {240, {43, 63, 52}},
                                                        {255, {57, 63, 63}}},
                                                       {-1, 229, 249}},
                                           PaletteCase{"ReliefThree",
                                                       kReliefThreePalette,
                                                       {{0, {0, 0, 0}},
                                                        {1, {0, 0, 0}},
                                                        {2, {0, 0, 0}},
                                                        {3, {0, 1, 0}},
                                                        {128, {28, 30, 12}},
                                                        {240, {61, 63, 38}},
                                                        {255, {63, 63, 57}}},
                                                       {242, 240, -1}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace relief

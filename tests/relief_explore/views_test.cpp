// The explorer's views on small fixtures: a relief with one bump in the slopes view of each
// technique, the window of light-map cells the light reads, the split and the difference of two
// techniques, the heights, ReliefThree's normal-map blocks and the palettes.

#include "relief_explore/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/light_map.h"
#include "core/surface.h"
#include "relief_explore/explorer_palettes.h"
#include "tests/relief_explore/explore_run.h"
#include "tests/support/compare_screen.h"

namespace relief::testing {
namespace {

// Zeros but for one height of 200 at row 100, column 150.
std::vector<uint8_t> one_bump() {
    std::vector<uint8_t> relief(kSurfaceBytes, 0);
    relief[static_cast<std::size_t>(surface_offset(100, 150))] = 200;
    return relief;
}

std::vector<TypedKey> keys_for(Technique technique, std::vector<char> keys) {
    std::vector<TypedKey> typed_keys{typed(0, static_cast<char>('1' + technique_index(technique)))};
    for (const char key : keys)
        typed_keys.push_back(typed(0, key));
    typed_keys.push_back(typed(0, kEsc));
    return typed_keys;
}

// The frame after the keys: the last one of the run.
Screen frame_after(const std::vector<uint8_t>& relief, Technique technique, std::vector<char> keys,
                   std::optional<PointerPosition> pointer = std::nullopt,
                   std::optional<Palette>* palette = nullptr) {
    ScriptedPlatform platform =
        explorer_platform(relief, keys_for(technique, std::move(keys)), {{0, pointer}});
    run_explorer(platform);
    if (palette != nullptr)
        *palette = platform.uploaded_palette;
    return platform.frames.back();
}

TEST(ExplorerViews, TheSlopesOfOneBumpAsEachTechniqueWorksThemOut) {
    struct Pixel {
        int row;
        int column;
        uint8_t index;
    };
    struct Case {
        Technique technique;
        uint8_t level;
        std::vector<Pixel> bump;
    };
    // ReliefOne's differences right - left and below - above, as (d + 256) / 2: +200 is 228
    // (level 14), -200 is 28 (level 1), none is 128 (level 8). The slope bytes of the others:
    // slope_byte(0, 200) = 27 (level 1), slope_byte(200, 0) = 227 (level 14), level 127 (7).
    const Case cases[] = {
        {Technique::One,
         0x88,
         {{100, 149, 0xE8}, {100, 151, 0x18}, {99, 150, 0x8E}, {101, 150, 0x81}}},
        {Technique::Two,
         0x77,
         {{100, 149, 0x17}, {100, 151, 0xE7}, {99, 150, 0x71}, {101, 150, 0x7E}}},
        {Technique::Three,
         0x77,
         {{100, 149, 0x17}, {100, 151, 0xE7}, {99, 150, 0x71}, {101, 150, 0x7E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(technique_index(c.technique) + 1);
        Screen expected{};
        expected.fill(c.level);
        for (const Pixel& p : c.bump)
            expected[static_cast<std::size_t>(surface_offset(p.row, p.column))] = p.index;
        std::optional<Palette> palette;
        EXPECT_TRUE(compare_screen(
            frame_after(one_bump(), c.technique, {'v', 'v'}, std::nullopt, &palette), expected));
        EXPECT_EQ(palette, ExplorerPalettes::build().slopes);
    }
}

TEST(ExplorerViews, TheLightMapWindowIsWhereLevelGroundReadsForTheLight) {
    struct Case {
        Technique technique;
        PointerPosition pointer;
        CellWindow window;
    };
    // ReliefTwo, light (161, 100): X from 127 + 1 - 161 = -33, Y from 127 + 5 - 100 = 32 to
    // 127 + 194 - 100 = 221. ReliefOne, light (42, 151): X from 128 + 2 - 42 = 88, Y up to
    // 128 + 195 - 151 = 172. ReliefThree, light (301, 10), rows 4..195: X up to
    // 127 + 320 - 301 = 146, Y from 127 + 4 - 10 = 121.
    const Case cases[] = {
        {Technique::Two, {160, 100}, {0, 32, 255, 221}},
        {Technique::One, {40, 150}, {88, 0, 255, 172}},
        {Technique::Three, {300, 10}, {0, 121, 146, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(technique_index(c.technique) + 1);
        EXPECT_EQ(light_window(c.technique, kernel_light(c.technique, {c.pointer.x, c.pointer.y})),
                  c.window);
        // The one bump changes nothing of it: the window is the light's.
        const Screen frame = frame_after(one_bump(), c.technique, {'v', 'v', 'v'}, c.pointer);
        std::set<std::pair<int, int>> outline;
        const int left = kLightMapViewLeft + light_map_view_offset(c.window.left);
        const int right = kLightMapViewLeft + light_map_view_offset(c.window.right);
        const int top = light_map_view_offset(c.window.top);
        const int bottom = light_map_view_offset(c.window.bottom);
        for (int column = left; column <= right; ++column) {
            outline.insert({top, column});
            outline.insert({bottom, column});
        }
        for (int row = top; row <= bottom; ++row) {
            outline.insert({row, left});
            outline.insert({row, right});
        }
        std::set<std::pair<int, int>> drawn;
        for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
            if (frame[static_cast<std::size_t>(p)] == kOutlineIndex)
                drawn.insert({p / kSurfaceWidth, p % kSurfaceWidth});
        }
        EXPECT_EQ(drawn, outline);
        // The map's corner is dark, its centre (cell 128, 128 at view pixel 100, 100) the
        // brightest a cell shows.
        EXPECT_EQ(frame[static_cast<std::size_t>(surface_offset(1, kLightMapViewLeft + 1))], 0);
        EXPECT_EQ(frame[static_cast<std::size_t>(surface_offset(100, kLightMapViewLeft + 100))],
                  254);
    }
    // A light far off the screen reads no cell for level ground.
    EXPECT_TRUE(light_window(Technique::Two, {700, 100}).empty());
    EXPECT_TRUE(light_window(Technique::One, {100, -400}).empty());
}

TEST(ExplorerViews, SplitAndDifferenceShowBothTechniquesUnderOneLight) {
    const std::vector<uint8_t> relief = bundled_relief();
    ProgramScreens programs(relief);
    const PointerPosition at{150, 90};
    const LightPos spot{at.x, at.y};
    const ExplorerPalettes palettes = ExplorerPalettes::build();
    struct Case {
        std::vector<char> keys;
        Technique left;
        Technique right;
        bool difference;
    };
    const Case cases[] = {
        {{'c'}, Technique::One, Technique::Two, false},
        {{'2', 'c'}, Technique::Two, Technique::Three, false},
        {{'3', 'c', 'c'}, Technique::Three, Technique::Two, false},
        {{'d'}, Technique::One, Technique::Two, true},
        {{'2', 'd'}, Technique::Two, Technique::Three, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys.begin(), c.keys.end()));
        const Technique first = c.keys.front() == '2'   ? Technique::Two
                                : c.keys.front() == '3' ? Technique::Three
                                                        : Technique::One;
        std::vector<char> rest(c.keys.begin() + (first == Technique::One ? 0 : 1), c.keys.end());
        std::optional<Palette> palette;
        const Screen frame = frame_after(relief, first, rest, at, &palette);
        const Screen a = programs.lit(c.left, spot);
        const Screen b = programs.lit(c.right, spot);
        Screen expected{};
        for (int p = 0; p < static_cast<int>(kSurfaceBytes); ++p) {
            const auto i = static_cast<std::size_t>(p);
            if (c.difference)
                expected[i] = static_cast<uint8_t>(std::abs(a[i] - b[i]));
            else if (p % kSurfaceWidth < kSplitColumn)
                expected[i] = static_cast<uint8_t>(a[i] >> 1);
            else
                expected[i] = static_cast<uint8_t>(128 + (b[i] >> 1));
        }
        EXPECT_TRUE(compare_screen(frame, expected));
        EXPECT_EQ(palette, c.difference ? palettes.difference : palettes.split(c.left, c.right));
    }
    // The split keeps each technique's colours at half the levels.
    const Palette split = palettes.split(Technique::One, Technique::Three);
    for (int i = 0; i < 128; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(split[static_cast<std::size_t>(3 * i + channel)],
                      palettes.of(Technique::One)[static_cast<std::size_t>(6 * i + channel)]);
            EXPECT_EQ(split[static_cast<std::size_t>(3 * (i + 128) + channel)],
                      palettes.of(Technique::Three)[static_cast<std::size_t>(6 * i + channel)]);
        }
    }
}

// ReliefTwo and ReliefThree light alike but for the rows only ReliefThree shows (4 and 195) and
// its wrapped corners: the difference shows exactly those.
TEST(ExplorerViews, TheDifferenceOfTheLightMapTechniquesIsTheirExtraRowsAndWrappedCorners) {
    const std::vector<uint8_t> level(kSurfaceBytes, 60);
    // Light (60, 150) lights the far corner through ReliefThree's single range test.
    const Screen frame = frame_after(level, Technique::Two, {'d'}, PointerPosition{59, 150});
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            const bool differs = frame[static_cast<std::size_t>(surface_offset(row, column))] != 0;
            const bool extra_row = row == 4 || row == 195;
            const bool wrapped_corner = row <= 22 && column >= 188;
            if (!extra_row && !wrapped_corner) {
                EXPECT_FALSE(differs) << row << "," << column;
            }
        }
    }
    // Rows 4..11, columns 275..319 hold ReliefThree's faint wrapped values 1..4 there.
    EXPECT_NE(frame[static_cast<std::size_t>(surface_offset(10, 300))], 0);
}

TEST(ExplorerViews, HeightsAndTheNormalMapBlocksAsTheyLieInMemory) {
    const std::vector<uint8_t> relief = one_bump();
    Screen heights{};
    std::copy(relief.begin(), relief.end(), heights.begin());
    EXPECT_TRUE(compare_screen(frame_after(relief, Technique::Two, {'v'}), heights));

    // The bump's row 100 is in the lower block: its entry for column 149 is bytes 298 and 299
    // (nx 27, ny 127), for column 151 bytes 302 and 303 (nx 227); rows 99 and 101 hold ny.
    Screen lower{};
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        lower[i] = static_cast<uint8_t>(i % 2 == 0 ? 127 >> 1 : 128 + (127 >> 1));
    lower[298] = 27 >> 1;
    lower[302] = 227 >> 1;
    lower[2 * surface_offset(1, 150) + 1] = 128 + (227 >> 1);
    EXPECT_TRUE(
        compare_screen(frame_after(relief, Technique::Three, {'v', 'v', 'v', 'v', 'v'}), lower));
    Screen upper{};
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        upper[i] = lower[i % 2];
    upper[2 * surface_offset(99, 150) + 1] = 128 + (27 >> 1);
    EXPECT_TRUE(compare_screen(frame_after(relief, Technique::Three, {'v', 'v', 'v', 'v'}), upper));
}

// The palette view: each technique's own colours, index 0 at the left to 255 at the right,
// one column each from column 32.
TEST(ExplorerViews, ThePaletteViewIsTheTechniquesColoursInIndexOrder) {
    Screen ramp{};
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            ramp[static_cast<std::size_t>(surface_offset(row, column))] =
                static_cast<uint8_t>(std::clamp(column - 32, 0, 255));
        }
    }
    const ExplorerPalettes palettes = ExplorerPalettes::build();
    struct Case {
        Technique technique;
        std::vector<char> keys;
    };
    const Case cases[] = {
        {Technique::One, {'v', 'v', 'v', 'v'}},
        {Technique::Two, {'v', 'v', 'v', 'v'}},
        {Technique::Three, {'v', 'v', 'v', 'v', 'v', 'v'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(technique_index(c.technique) + 1);
        std::optional<Palette> palette;
        EXPECT_TRUE(compare_screen(
            frame_after(one_bump(), c.technique, c.keys, std::nullopt, &palette), ramp));
        EXPECT_EQ(palette, palettes.of(c.technique));
    }
}

}  // namespace
}  // namespace relief::testing

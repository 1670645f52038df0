// The tables, palettes, light map and rate texts as bytes, against digests recorded from the
// native build. Every build must give exactly these bytes: the wasm build, whose long double is
// binary128 where the x87 build's is 80 bits wide, runs this suite too.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/light_map.h"
#include "core/palette.h"
#include "core/program_frame.h"
#include "core/trig_tables.h"

namespace relief {
namespace {

// FNV-1a, 64 bits: any changed byte changes the digest.
uint64_t digest(std::span<const uint8_t> bytes, uint64_t hash = 0xcbf29ce484222325u) {
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

TEST(SameBytes, PalettesOfTheThreePrograms) {
    struct Case {
        const char* program;
        PaletteParams params;
        uint64_t digest;
    };
    const Case cases[] = {
        {"ReliefOne", kReliefOnePalette, 1078289775752921210u},
        {"ReliefTwo", kReliefTwoPalette, 17244184589267980326u},
        {"ReliefThree", kReliefThreePalette, 11121611653645500162u},
    };
    for (const Case& c : cases) {
        Palette palette{};
        build_palette(c.params, palette);
        EXPECT_EQ(digest(palette), c.digest) << c.program;
    }
}

TEST(SameBytes, TrigTablesAndLightMap) {
    TrigTables tables;
    build_trig_tables(tables);
    const auto as_bytes = [](const auto& table) {
        return std::span(reinterpret_cast<const uint8_t*>(table.data()), sizeof(table));
    };
    EXPECT_EQ(digest(as_bytes(tables.cos_table), digest(as_bytes(tables.sin_table))),
              4183125430877153177u);
    std::vector<uint8_t> light_map(65536);
    build_light_map(LightMap(light_map.data()));
    EXPECT_EQ(digest(light_map), 6054345585567414417u);
}

TEST(SameBytes, RateTexts) {
    // Frame counts and elapsed ticks from one fast frame to a run across the counter's wrap.
    const FrameCounter frames[] = {1, 7, 100, 999, 65535, 4'000'000'000u};
    const TickCount ends[] = {1, 3, 91, 1000, 2'147'483'648u, 4'294'967'295u};
    std::string texts;
    for (const FrameCounter count : frames) {
        for (const TickCount end : ends)
            texts += format_rate("%f\n", count, 0, end);
    }
    texts += format_rate("%f", 100, 4'294'967'200u, 5);  // across the wrap
    EXPECT_EQ(digest(std::span(reinterpret_cast<const uint8_t*>(texts.data()), texts.size())),
              3648025966615940303u)
        << texts;
}

}  // namespace
}  // namespace relief

// The page host's logic: where a scripted run holds, the canvas's pixels, its one setting.

#include "hosts/web/page_logic.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hosts/keys/key_script.h"

namespace relief {
namespace {

// The key_waiting calls (0 first) at which a run of the script holds, polling once per frame
// and reading every key it is told of, as the programs do.
std::vector<int> hold_calls(const std::string& script_text, int calls = 400) {
    std::string error;
    const auto script = parse_key_script(script_text, error);
    EXPECT_TRUE(script) << error;
    KeyScript keys(*script);
    ScriptHold hold(script->size());
    std::vector<int> held;
    for (int call = 0; call < calls; ++call) {
        const bool waiting = keys.waiting();
        if (hold.holds_at(waiting))
            held.push_back(call);
        if (!waiting)
            continue;
        const uint8_t code = keys.read();
        hold.read(code);
        if (code == 0)
            hold.read(keys.read());
    }
    return held;
}

TEST(ScriptHold, HoldsOnceWhereTheLastKeyIsFirstReported) {
    struct Case {
        std::string script;
        int call;
    };
    const Case cases[] = {
        {"40", 40},    // ReliefOne's 41st frame is on the screen
        {"0", 0},      // a key pressed during start-up
        {"3,5", 9},    // 3 polls, the key; 5 polls, the last key
        {"2x,1", 4},   // an extended key is whole after its scan code
        {"1,2x", 4},   // the last key extended: held before its 0 is read
        {"5,0,0", 7},  // keys due at once after the previous one
    };
    for (const Case& c : cases)
        EXPECT_EQ(hold_calls(c.script), std::vector<int>{c.call}) << c.script;
}

TEST(ScriptHold, NoScriptNoHold) {
    ScriptHold hold(0);
    for (int call = 0; call < 10; ++call)
        EXPECT_FALSE(hold.holds_at(true));
}

TEST(ScreenToRgba, EachPixelTakesItsOwnEntryInRedGreenBlueOrder) {
    // Distinct channels per entry, so a swap of red and blue or a wrong stride shows.
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i % 64);
        palette[3 * i + 1] = static_cast<uint8_t>((i / 4) % 64);
        palette[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
    }
    Screen screen{};
    for (std::size_t p = 0; p < screen.size(); ++p)
        screen[p] = static_cast<uint8_t>((p * 7 + p / 320) % 256);
    RgbaScreen rgba{};
    screen_to_rgba(screen, expand_palette(palette), rgba);
    for (std::size_t p = 0; p < screen.size(); ++p) {
        const int entry = screen[p];
        ASSERT_EQ(rgba[4 * p], expand_dac(palette[3 * entry])) << p;
        ASSERT_EQ(rgba[4 * p + 1], expand_dac(palette[3 * entry + 1])) << p;
        ASSERT_EQ(rgba[4 * p + 2], expand_dac(palette[3 * entry + 2])) << p;
        ASSERT_EQ(rgba[4 * p + 3], 255) << p;
    }
    // 63 is full intensity: white on the canvas.
    EXPECT_EQ(expand_dac(63), 255);
}

TEST(HoldSetting, ValuesAndRefusals) {
    struct Case {
        const char* value;  // nullptr: unset
        std::optional<bool> hold;
    };
    const Case cases[] = {
        {nullptr, false},      {"", false},         {"0", false},         {"1", true},
        {"yes", std::nullopt}, {"2", std::nullopt}, {"1 ", std::nullopt},
    };
    for (const Case& c : cases) {
        const EnvironmentLookup lookup = [&](const char* name) -> const char* {
            return std::string(name) == "RELIEF_HOLD" ? c.value : nullptr;
        };
        std::string error;
        EXPECT_EQ(read_hold_setting(lookup, error), c.hold) << (c.value ? c.value : "unset");
        if (!c.hold) {
            EXPECT_NE(error.find("RELIEF_HOLD"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace relief

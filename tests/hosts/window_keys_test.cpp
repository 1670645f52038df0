// Keys typed into the window, as the program receives them: the mapping from SDL's key codes
// and modifiers, the text events' characters, and the bounded type-ahead.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/key_mapping.h"
#include "hosts/window/key_queue.h"

namespace relief {
namespace {

using Kind = KeyAction::Kind;

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    KeyAction action;
};

TEST(WindowKeyMapping, GivesThePcCodes) {
    const KeyCase cases[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, {Kind::Character, 13}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, {Kind::Character, 13}},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, {Kind::Character, 27}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {Kind::Character, 8}},
        {"Tab", SDLK_TAB, KMOD_NONE, {Kind::Character, 9}},
        {"Up", SDLK_UP, KMOD_NONE, {Kind::Extended, 0x48}},
        {"Down", SDLK_DOWN, KMOD_NONE, {Kind::Extended, 0x50}},
        {"Left", SDLK_LEFT, KMOD_NONE, {Kind::Extended, 0x4B}},
        {"Right", SDLK_RIGHT, KMOD_NONE, {Kind::Extended, 0x4D}},
        {"Home", SDLK_HOME, KMOD_NONE, {Kind::Extended, 0x47}},
        {"End", SDLK_END, KMOD_NONE, {Kind::Extended, 0x4F}},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, {Kind::Extended, 0x49}},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, {Kind::Extended, 0x51}},
        {"Ins", SDLK_INSERT, KMOD_NONE, {Kind::Extended, 0x52}},
        {"Del", SDLK_DELETE, KMOD_NONE, {Kind::Extended, 0x53}},
        {"F1", SDLK_F1, KMOD_NONE, {Kind::Extended, 0x3B}},
        {"F5", SDLK_F5, KMOD_NONE, {Kind::Extended, 0x3F}},
        {"F10", SDLK_F10, KMOD_NONE, {Kind::Extended, 0x44}},
        {"F11", SDLK_F11, KMOD_NONE, {Kind::Extended, 0x85}},
        {"F12", SDLK_F12, KMOD_NONE, {Kind::Extended, 0x86}},
        // The keypad: cursor keys without Num Lock, its characters with it.
        {"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, {Kind::Extended, 0x48}},
        {"keypad 1, Num Lock off", SDLK_KP_1, KMOD_NONE, {Kind::Extended, 0x4F}},
        {"keypad point, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, {Kind::Extended, 0x53}},
        {"keypad 5, Num Lock off", SDLK_KP_5, KMOD_NONE, {Kind::Nothing, 0}},
        {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NUM, {Kind::CharacterAsText, 0}},
        // Printable keys: the character arrives as text, with the layout and Shift applied.
        {"a", SDLK_a, KMOD_NONE, {Kind::CharacterAsText, 0}},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, {Kind::CharacterAsText, 0}},
        {"space", SDLK_SPACE, KMOD_NONE, {Kind::CharacterAsText, 0}},
        {"1 with Num Lock and Caps Lock", SDLK_1, KMOD_NUM | KMOD_CAPS, {Kind::CharacterAsText, 0}},
        // Ctrl with a letter is its control code; with anything else, nothing.
        {"Ctrl+a", SDLK_a, KMOD_LCTRL, {Kind::Character, 1}},
        {"Ctrl+z", SDLK_z, KMOD_RCTRL, {Kind::Character, 26}},
        {"Ctrl+c", SDLK_c, KMOD_LCTRL, {Kind::Character, 3}},
        {"Ctrl+1", SDLK_1, KMOD_LCTRL, {Kind::Nothing, 0}},
        // Modifiers alone, and keys the PC had no code for.
        {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, {Kind::Nothing, 0}},
        {"Ctrl", SDLK_RCTRL, KMOD_RCTRL, {Kind::Nothing, 0}},
        {"Alt", SDLK_LALT, KMOD_LALT, {Kind::Nothing, 0}},
        {"Caps Lock", SDLK_CAPSLOCK, KMOD_CAPS, {Kind::Nothing, 0}},
        {"Super", SDLK_LGUI, KMOD_LGUI, {Kind::Nothing, 0}},
        {"volume", SDLK_VOLUMEUP, KMOD_NONE, {Kind::Nothing, 0}},
        // The window's own keys never reach the program.
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, {Kind::ToggleFullscreen, 0}},
        {"AltGr+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, {Kind::ToggleFullscreen, 0}},
        {"Ctrl+F5", SDLK_F5, KMOD_LCTRL, {Kind::SaveScreenshot, 0}},
        {"Ctrl+Shift+F5", SDLK_F5, KMOD_RCTRL | KMOD_LSHIFT, {Kind::SaveScreenshot, 0}},
        {"Ctrl+Enter is still Enter", SDLK_RETURN, KMOD_LCTRL, {Kind::Character, 13}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyAction action = map_key(c.key, c.modifiers);
        EXPECT_EQ(action.kind, c.action.kind);
        EXPECT_EQ(action.code, c.action.code);
    }
}

std::vector<uint8_t> text_codes(const std::string& utf8) {
    std::vector<uint8_t> codes;
    for_each_text_code(utf8, [&](uint8_t code) { codes.push_back(code); });
    return codes;
}

TEST(WindowKeyMapping, TextGivesItsPrintableAsciiCharactersInOrder) {
    EXPECT_EQ(text_codes("A"), std::vector<uint8_t>{'A'});
    EXPECT_EQ(text_codes("!"), std::vector<uint8_t>{'!'});
    EXPECT_EQ(text_codes(" ~"), (std::vector<uint8_t>{' ', '~'}));
    // Characters beyond ASCII have no code here and are left out whole, with all their bytes.
    EXPECT_EQ(text_codes("a\xC3\xA9z"), (std::vector<uint8_t>{'a', 'z'}));
    EXPECT_EQ(text_codes("\x7F\t"), std::vector<uint8_t>{});
}

TEST(WindowKeyQueue, KeepsOrderAcrossTheRingsEndAndDropsWhenFull) {
    KeyQueue queue;
    // Move the start round the ring first, so the wrap is exercised.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(queue.push(static_cast<uint8_t>(i)));
        ASSERT_EQ(queue.pop(), i);
    }
    for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.push(static_cast<uint8_t>(100 + i)));
    }
    EXPECT_EQ(queue.room(), 0u);
    EXPECT_FALSE(queue.push(7));
    for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
        ASSERT_EQ(queue.pop(), 100 + i);
    }
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace relief

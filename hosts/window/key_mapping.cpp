/*
 * Decides what a key press does by a chain of tests in which the first match wins: the window's
 * own combinations, keys with a fixed code, function and cursor keys, Ctrl with a letter, and last
 * the keys whose character is left to a text event. The helpers answer nullopt to pass the key on
 * to the next test, whereas an action of kind Nothing ends the search. No state is kept between
 * presses.
 */
#include "hosts/window/key_mapping.h"

#include <optional>

#include "hosts/keys/pc_keys.h"

namespace relief {

namespace {

constexpr KeyAction character(uint8_t code) {
    return {KeyAction::Kind::Character, code};
}
constexpr KeyAction extended(uint8_t scan) {
    return {KeyAction::Kind::Extended, scan};
}

std::optional<KeyAction> function_key(SDL_Keycode key) {
    // SDL numbers F1 to F12 consecutively, so the distance from F1 gives the key's number: F5 is 4
    // + 1 = 5.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return extended(pc_key::function_key(static_cast<int>(key - SDLK_F1) + 1));
    }
    return std::nullopt;
}

// The cursor block, and the keypad's cursor keys while Num Lock is off.
std::optional<KeyAction> cursor_key(SDL_Keycode key, bool num_lock) {
    // These keys mean the same whatever Num Lock says, so they are tried before it is looked at.
    switch (key) {
        case SDLK_UP:
            return extended(pc_key::kUp);
        case SDLK_DOWN:
            return extended(pc_key::kDown);
        case SDLK_LEFT:
            return extended(pc_key::kLeft);
        case SDLK_RIGHT:
            return extended(pc_key::kRight);
        case SDLK_HOME:
            return extended(pc_key::kHome);
        case SDLK_END:
            return extended(pc_key::kEnd);
        case SDLK_PAGEUP:
            return extended(pc_key::kPageUp);
        case SDLK_PAGEDOWN:
            return extended(pc_key::kPageDown);
        case SDLK_INSERT:
            return extended(pc_key::kInsert);
        case SDLK_DELETE:
            return extended(pc_key::kDelete);
        default:
            break;
    }
    // With Num Lock on, the keypad's digits and point are passed on, and map_key reaches
    // gives_text, which reports them as text.
    if (num_lock)
        return std::nullopt;
    switch (key) {
        case SDLK_KP_8:
            return extended(pc_key::kUp);
        case SDLK_KP_2:
            return extended(pc_key::kDown);
        case SDLK_KP_4:
            return extended(pc_key::kLeft);
        case SDLK_KP_6:
            return extended(pc_key::kRight);
        case SDLK_KP_7:
            return extended(pc_key::kHome);
        case SDLK_KP_1:
            return extended(pc_key::kEnd);
        case SDLK_KP_9:
            return extended(pc_key::kPageUp);
        case SDLK_KP_3:
            return extended(pc_key::kPageDown);
        case SDLK_KP_0:
            return extended(pc_key::kInsert);
        case SDLK_KP_PERIOD:
            return extended(pc_key::kDelete);
        // An action of kind Nothing rather than nullopt: gives_text lists this key too, and would
        // announce a character with Num Lock off.
        case SDLK_KP_5:
            return KeyAction{};  // the keypad's centre has no cursor meaning
        default:
            return std::nullopt;
    }
}

bool gives_text(SDL_Keycode key) {
    // SDL's code for a printable ASCII key is the character it gives without Shift. Delete, 127,
    // is outside the range.
    if (key >= 32 && key < 127)
        return true;
    switch (key) {
        case SDLK_KP_0:
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3:
        case SDLK_KP_4:
        case SDLK_KP_5:
        case SDLK_KP_6:
        case SDLK_KP_7:
        case SDLK_KP_8:
        case SDLK_KP_9:
        case SDLK_KP_PERIOD:
        case SDLK_KP_DIVIDE:
        case SDLK_KP_MULTIPLY:
        case SDLK_KP_MINUS:
        case SDLK_KP_PLUS:
            return true;
        default:
            return false;
    }
}

}  // namespace

KeyAction map_key(SDL_Keycode key, uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Both combinations are tested before the plain keys; further down, Alt+Enter would be taken
    // as Enter and Ctrl+F5 as F5.
    if (alt && enter)
        return {KeyAction::Kind::ToggleFullscreen, 0};
    if (ctrl && key == SDLK_F5)
        return {KeyAction::Kind::SaveScreenshot, 0};

    if (enter)
        return character(pc_key::kEnter);
    if (key == SDLK_ESCAPE)
        return character(pc_key::kEscape);
    if (key == SDLK_BACKSPACE)
        return character(pc_key::kBackspace);
    if (key == SDLK_TAB)
        return character(pc_key::kTab);
    if (const auto f = function_key(key))
        return *f;
    if (const auto cursor = cursor_key(key, (modifiers & KMOD_NUM) != 0))
        return *cursor;
    // Ctrl with a letter gives the control code, as the PC did; the window system sends no
    // text for it.
    if (ctrl && key >= SDLK_a && key <= SDLK_z) {
        // Ctrl+A gives 1 and Ctrl+Z gives 26; Ctrl+C is 99 - 97 + 1 = 3.
        return character(static_cast<uint8_t>(key - SDLK_a + 1));
    }
    // Has to precede gives_text, or Ctrl with a digit would be announced as a character to come.
    if (ctrl)
        return {};
    if (gives_text(key))
        return {KeyAction::Kind::CharacterAsText, 0};
    return {};
}

}  // namespace relief

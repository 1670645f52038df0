#pragma once
// Keys pressed in the window, turned into what the PC's keyboard gave a program: ASCII for
// ordinary keys, a 0 and then the scan code for cursor and function keys, nothing for modifier
// keys alone; and the two key combinations the window keeps for itself.
//
// Printable characters come from the window system's text events, so that the keyboard layout
// and Shift are honoured exactly as the user typed them; the key press itself then says only
// that its character is on the way.

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>

namespace relief {

struct KeyAction {
    enum class Kind : uint8_t {
        Nothing,           // no code for the program (a modifier alone, an unknown key)
        Character,         // one code: code
        Extended,          // two codes: 0, then the scan code in code
        CharacterAsText,   // the character follows as a text event
        ToggleFullscreen,  // Alt+Enter, kept by the window
        SaveScreenshot,    // Ctrl+F5, kept by the window
    };
    Kind kind = Kind::Nothing;
    uint8_t code = 0;
    bool operator==(const KeyAction&) const = default;
};

// What a key press with the given modifiers (SDL's KMOD_* bits) does.
KeyAction map_key(SDL_Keycode key, uint16_t modifiers);

// Calls emit with the code of each printable ASCII character of a text event, in order. Other
// characters have no code a program of the PC's could read, and are left out.
template <typename Emit>
void for_each_text_code(std::string_view utf8, Emit emit) {
    for (const char c : utf8) {
        const auto code = static_cast<uint8_t>(c);
        if (code >= 32 && code < 127)
            emit(code);
    }
}

}  // namespace relief

/*
 * Turns one key at a time into changes of ExplorerState; nothing is drawn or timed here, the state
 * only records what was asked for. apply_key handles plain codes itself and passes a code of 0 on
 * to extended_key, which moves the light by its scan code. The technique, the view and the split
 * depend on one another, so a key that changes one also adjusts the others.
 */
#include "relief_explore/explorer_keys.h"

#include <algorithm>

#include "core/surface.h"

namespace relief {

namespace {

// The PC's scan codes of the arrow keys, which follow a code of 0.
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kDown = 0x50;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;

void move_held_light(ExplorerState& state, LightPos light, int dx, int dy) {
    // A light already held moves on from its own place, so repeated arrows add up; a free one is
    // caught where the frame had it.
    const LightPos from = state.held ? state.held_at : light;
    state.held = true;
    // The sum is made in int and clamped before it is narrowed to int16_t. A light at x = -126
    // moved left by 4 would reach -130 and stops at -128.
    state.held_at = {
        static_cast<int16_t>(
            std::clamp(from.x + dx, -kLightMargin, kSurfaceWidth - 1 + kLightMargin)),
        static_cast<int16_t>(
            std::clamp(from.y + dy, -kLightMargin, kSurfaceHeight - 1 + kLightMargin)),
    };
}

// A split shows the technique beside another one: the next after it, unless told otherwise.
void split(ExplorerState& state) {
    // Only the lit picture is split, so splitting leaves any other view.
    state.view = View::Lit;
    if (!state.compared)
        state.compared = next_technique(state.technique);
}

void extended_key(ExplorerState& state, uint8_t scan, LightPos light) {
    switch (scan) {
        case kUp:
            move_held_light(state, light, 0, -kArrowStep);
            break;
        case kDown:
            move_held_light(state, light, 0, kArrowStep);
            break;
        case kLeft:
            move_held_light(state, light, -kArrowStep, 0);
            break;
        case kRight:
            move_held_light(state, light, kArrowStep, 0);
            break;
        default:
            break;
    }
}

}  // namespace

void apply_key(ExplorerState& state, ExplorerKey key, LightPos light) {
    switch (key.code) {
        case 0:
            extended_key(state, key.scan, light);
            break;
        case '1':
        case '2':
        case '3':
            state.technique = technique_at(key.code - '1');
            // The two halves must not show the same technique: choosing the one on the right moves
            // the right half on to the next. Without a split compared is empty, matches nothing
            // and stays empty.
            if (state.compared == state.technique)
                state.compared = next_technique(state.technique);
            // The normal-map views belong to technique Three alone, so leaving it there goes back
            // to the lit picture; the other views are kept.
            if ((state.view == View::NormalUpper || state.view == View::NormalLower) &&
                state.technique != Technique::Three) {
                state.view = View::Lit;
            }
            break;
        case 'v':
        case 'V':
            state.view = next_view(state.view, state.technique);
            // A split does not outlast a change of view, and its difference goes with it, so the
            // next C starts with the plain halves.
            state.compared.reset();
            state.difference = false;
            break;
        case 'c':
        case 'C':
            if (state.view != View::Lit || !state.compared) {
                // Emptied first because split keeps a technique that is already set; this way C
                // begins with the next one.
                state.compared.reset();
                split(state);
            } else if (*state.compared == next_technique(state.technique)) {
                state.compared = next_technique(*state.compared);
            } else {
                // The third press: from One the right half has shown Two, then Three, and now the
                // split ends.
                state.compared.reset();
                state.difference = false;
            }
            break;
        case 'd':
        case 'D':
            if (state.view != View::Lit || !state.compared) {
                split(state);
                state.difference = true;
            } else {
                // Turning the difference off leaves the split in place; C or V ends it.
                state.difference = !state.difference;
            }
            break;
        case 'b':
        case 'B':
            state.living = !state.living;
            break;
        case ' ':
            state.held = !state.held;
            // Set on release too, where it does no harm: while held is false, an arrow starts from
            // light and not from held_at.
            state.held_at = light;
            break;
        case 'p':
        case 'P':
            state.paused = !state.paused;
            // Drops a step that N asked for and that has not been used yet.
            state.step = false;
            break;
        case 'n':
        case 'N':
            // Also pauses a running explorer, so the first N already stops it after one more
            // frame.
            state.paused = true;
            state.step = true;
            break;
        case kEscape:
        case kEnter:
        case 'q':
        case 'Q':
            state.ended = true;
            break;
        default:
            break;
    }
}

View next_view(View view, Technique technique) {
    switch (view) {
        case View::Lit:
            return View::Heights;
        case View::Heights:
            return View::Slopes;
        case View::Slopes:
            return View::Map;
        case View::Map:
            return technique == Technique::Three ? View::NormalUpper : View::PaletteRamp;
        case View::NormalUpper:
            return View::NormalLower;
        case View::NormalLower:
            return View::PaletteRamp;
        case View::PaletteRamp:
            // The last view leaves the switch and wraps round to Lit below.
            break;
    }
    return View::Lit;
}

std::string_view view_name(View view) {
    switch (view) {
        case View::Lit:
            return "lit";
        case View::Heights:
            return "heights";
        case View::Slopes:
            return "slopes";
        case View::Map:
            return "light map";
        case View::NormalUpper:
            return "normal map rows 0..99";
        case View::NormalLower:
            return "normal map rows 100..199";
        case View::PaletteRamp:
            break;
    }
    return "palette";
}

}  // namespace relief

#pragma once
// The explorer's state and its key table: which technique lights the relief, what is shown of
// it, and where the light is held.
//
//   1 2 3     the technique: ReliefOne's analytic light, ReliefTwo's light map, ReliefThree's
//             normal maps and paired renderer
//   V         the next view: the lit picture, the heights, the slopes, the light map, for
//             ReliefThree its two normal-map blocks, and the technique's palette
//   C         split down the middle: the technique on the left, the next one on the right, then
//             the one after, then no split
//   D         where the two of the split differ (splitting first, when needed), or back
//   B         the living relief on or off
//   Space     holds the light where it is, or lets it go
//   P         stops the light's path and the living relief where they are, or lets them go on
//   N         one frame of them on, and stopped again
//   arrows    move the light 4 pixels and hold it there; up to 128 pixels off the screen
//   Esc Q     end (Enter too, which a used-up RELIEF_KEYS gives)

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/light_path.h"
#include "relief_explore/technique.h"

namespace relief {

enum class View : uint8_t { Lit, Heights, Slopes, Map, NormalUpper, NormalLower, PaletteRamp };

struct ExplorerState {
    Technique technique = Technique::One;
    View view = View::Lit;
    std::optional<Technique> compared;  // the right half's technique while split
    bool difference = false;            // the split shown as where its halves differ
    bool living = false;
    bool held = false;  // the light stays at held_at
    LightPos held_at{};
    bool paused = false;  // the path and the living relief stand still
    bool step = false;    // but go on for the next frame
    bool ended = false;
};

// A key as the program reads it: its code, and after a code of 0 the scan code.
struct ExplorerKey {
    uint8_t code = 0;
    uint8_t scan = 0;
};

inline constexpr int kArrowStep = 4;
inline constexpr int kLightMargin = 128;

// What the key does. light is the light's place in the frame the key ended: holding it, or an
// arrow, starts from there.
void apply_key(ExplorerState& state, ExplorerKey key, LightPos light);

// The view after this one for the technique, round to the lit picture again.
View next_view(View view, Technique technique);
// "lit", "heights", "slopes", "light map", "normal map rows 0..99", "normal map rows 100..199",
// "palette".
std::string_view view_name(View view);

}  // namespace relief

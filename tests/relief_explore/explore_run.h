#pragma once
// Runs of the explorer on the scripted platform, and the screens its techniques' programs would
// show, rebuilt from their plain kernels, for the tests to hold its frames to.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/block_heap.h"
#include "core/light_path.h"
#include "core/screen.h"
#include "relief_explore/technique.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

// The bundled relief, and one of steps of the full 255 in every direction.
std::vector<uint8_t> bundled_relief();
std::vector<uint8_t> full_steps_relief();

// A key and its codes ({0, scan} for an extended key), read at the end of the frame that
// follows `frames` frames after the one whose end read the key before it (the first frame for
// the first key with 0): keys of 0 are read one a frame.
struct TypedKey {
    uint32_t frames = 0;
    std::vector<uint8_t> codes;
};
TypedKey typed(uint32_t frames, char c);
TypedKey arrow(uint32_t frames, uint8_t scan);
inline constexpr char kEsc = 27;
inline constexpr uint8_t kLeftArrow = 0x4B;
inline constexpr uint8_t kRightArrow = 0x4D;
inline constexpr uint8_t kUpArrow = 0x48;
inline constexpr uint8_t kDownArrow = 0x50;

// A scripted platform with the relief, the keys (the last of them should end the run: Esc) and
// the pointer moves, every frame kept.
ScriptedPlatform explorer_platform(const std::vector<uint8_t>& relief, std::vector<TypedKey> keys,
                                   std::map<uint32_t, std::optional<PointerPosition>> pointer = {});
// Runs the explorer on it; the run must end normally.
void run_explorer(ScriptedPlatform& platform);

// The screens the programs show, from their plain kernels.
class ProgramScreens {
  public:
    explicit ProgramScreens(const std::vector<uint8_t>& relief);
    // The screen of the technique's program with the light at screen pixel spot.
    Screen lit(Technique technique, LightPos spot);

  private:
    TestSurface relief_;
    BlockHeap heap_;
    uint8_t* light_map_ = nullptr;
    uint8_t* upper_ = nullptr;
    uint8_t* lower_ = nullptr;
    TestSurface frame_;
};

}  // namespace relief::testing

#pragma once
// The explorer's status line: the technique, the view, where the light is and what put it
// there, and what this machine's frames cost, such as
//
//   2 light map, lit | light 160,100 pointer | 412 us = 38.0 copies | 70.1 fps
//
// The times are the medians of the last second: the kernel's, and as a multiple of a 64000-byte
// copy timed beside it; with a split, both kernels' (left / right); with the living relief, its
// step's too, and under ReliefThree the normal map's building again after it. Paused, the
// living relief has no step to time. Written into fixed storage, so the frame loop allocates
// nothing for it.

#include <array>
#include <cstddef>
#include <string_view>

#include "core/light_path.h"
#include "relief_explore/explorer_keys.h"
#include "relief_explore/frame_costs.h"

namespace relief {

// What placed the light this frame.
enum class LightSource : uint8_t { Path, Pointer, Held };

class StatusLine {
  public:
    void format(const ExplorerState& state, LightPos light, LightSource source,
                const CostSummary& costs);
    std::string_view text() const { return {text_.data(), length_}; }

  private:
    void append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::array<char, 192> text_{};
    std::size_t length_ = 0;
};

}  // namespace relief

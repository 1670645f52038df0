#pragma once
// ReliefOne's screens rebuilt from its kernel, to check what a run put on the screen: the relief
// lit from path A's next position, shown in the band the program presents.

#include <cstdint>
#include <vector>

#include "core/light_path.h"
#include "core/screen.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "relief_one/render_analytic.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

class ReliefOneExpectedScreens {
  public:
    explicit ReliefOneExpectedScreens(const std::vector<uint8_t>& relief) {
        load_relief(relief, bump_);
        build_trig_tables(tables_);
    }

    // The screen after the next frame: rows 5..194, columns 0..317 of the rendered frame. The
    // rest keeps the 0 of the mode switch: the outer rows are never presented, and columns 318
    // and 319 are never rendered into the cleared frame buffer.
    const Screen& next_screen() {
        render_analytic(ConstBumpMap{bump_.data()}, next_light_pos(path_, tables_),
                        FrameBuffer{frame_.data()});
        for (int row = 5; row <= 194; ++row) {
            for (int column = 0; column < 318; ++column)
                screen_[surface_offset(row, column)] = frame_.at(row, column);
        }
        return screen_;
    }

  private:
    TestSurface bump_;
    TestSurface frame_{0};
    TrigTables tables_;
    LightPath path_ = LightPath::start(LightPathVariant::A);
    Screen screen_{};
};

}  // namespace relief::testing

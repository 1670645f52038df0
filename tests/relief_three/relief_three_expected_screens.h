#pragma once
// ReliefThree's screens rebuilt from its kernels, to check what a run put on the screen: normal
// maps and light map built once, the screen of each frame lit from path B's next position.

#include <cstdint>
#include <vector>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/screen.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "relief_three/normal_map.h"
#include "relief_three/render_paired.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

class ReliefThreeExpectedScreens {
  public:
    explicit ReliefThreeExpectedScreens(const std::vector<uint8_t>& relief)
        : light_map_(kLightMapBytes) {
        TestSurface bump;
        load_relief(relief, bump);
        build_normal_map(BumpMap{bump.data()}, 0, NormalMapHalf{upper_.data()});
        build_normal_map(BumpMap{bump.data()}, kLowerHalfFirstPixel, NormalMapHalf{lower_.data()});
        build_light_map(LightMap{light_map_.data()});
        fold_light_map(ConstLightMap{light_map_.data()}, quadrant_.view());
        build_trig_tables(tables_);
    }

    // The screen after the next frame: rows 4..195 as drawn, rows 0..3 and 196..199 0 as the
    // mode switch left them.
    const Screen& next_screen() {
        const LightPos light = next_light_pos(path_, tables_);
        render_paired({NormalMapHalf{upper_.data()}, NormalMapHalf{lower_.data()}},
                      {ConstLightMap{light_map_.data()}, quadrant_.view()}, light.x, light.y,
                      VideoMemory{drawn_.data()});
        for (int row = 4; row <= 195; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column)
                screen_[surface_offset(row, column)] = drawn_.at(row, column);
        }
        return screen_;
    }

  private:
    TestSurface upper_;
    TestSurface lower_;
    TestSurface drawn_{0};
    std::vector<uint8_t> light_map_;
    LightQuadrantCells quadrant_;
    TrigTables tables_;
    LightPath path_ = LightPath::start(LightPathVariant::B);
    Screen screen_{};
};

}  // namespace relief::testing

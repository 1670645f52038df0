#pragma once
// ReliefTwo's frames rebuilt from its kernels, to check what a run put on the screen: the
// relief as loaded in part one, the animated relief in part two, one light path for both.

#include <cstdint>
#include <vector>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/screen.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

class ReliefTwoExpectedScreens {
  public:
    explicit ReliefTwoExpectedScreens(const std::vector<uint8_t>& relief)
        : light_map_(kLightMapBytes) {
        load_relief(relief, bump_);
        build_light_map(LightMap{light_map_.data()});
        fold_light_map(ConstLightMap{light_map_.data()}, quadrant_.view());
        build_trig_tables(tables_);
    }

    // The screen after the next frame: rows 5..194 of the frame buffer, the rest 0 as the mode
    // switch left it. A part-two frame first animates the relief.
    const Screen& next_screen(bool part_two) {
        light_ = next_light_pos(path_, tables_);
        if (part_two) {
            for (const BlobPoint& blob : blob_positions(light_))
                stamp_blob(BumpMap{bump_.data()}, blob.column, blob.row, 255);
            smooth_heights(BumpMap{bump_.data()}, FrameBuffer{frame_.data()});
            copy_surface(FrameBuffer{frame_.data()}, BumpMap{bump_.data()});
        }
        render_with_light_map(BumpMap{bump_.data()},
                              {ConstLightMap{light_map_.data()}, quadrant_.view()}, light_.x,
                              light_.y, FrameBuffer{frame_.data()});
        for (int row = 5; row <= 194; ++row) {
            for (int column = 0; column < kSurfaceWidth; ++column)
                screen_[surface_offset(row, column)] = frame_.at(row, column);
        }
        return screen_;
    }

    LightPos light() const { return light_; }

  private:
    TestSurface bump_;
    TestSurface frame_{0};
    std::vector<uint8_t> light_map_;
    LightQuadrantCells quadrant_;
    TrigTables tables_;
    LightPath path_ = LightPath::start(LightPathVariant::B);
    LightPos light_;
    Screen screen_{};
};

}  // namespace relief::testing

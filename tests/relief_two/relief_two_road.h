#pragma once
// ReliefTwo's frames rebuilt from its kernels, to check what a run put on the screen: the
// relief as loaded in part one, the animated relief in part two, one light path for both.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/surface.h"
#include "core/trig_tables.h"
#include "relief_two/height_field.h"
#include "relief_two/render_with_light_map.h"
#include "relief_two/smooth_heights.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {

class ReliefTwoRoad {
  public:
    explicit ReliefTwoRoad(const std::vector<uint8_t>& relief) : light_map_(kLightMapBytes) {
        load_relief(relief, bump_);
        build_light_map(LightMap{light_map_.data()});
        build_trig_tables(tables_);
    }

    // The frame buffer of the next frame; a part-two frame first animates the relief.
    const TestSurface& next_frame(bool part_two) {
        light_ = next_light_pos(path_, tables_);
        if (part_two) {
            for (const BlobPoint& blob : blob_positions(light_))
                stamp_blob(BumpMap{bump_.data()}, blob.column, blob.row, 255);
            smooth_heights(BumpMap{bump_.data()}, FrameBuffer{frame_.data()});
            copy_surface(FrameBuffer{frame_.data()}, BumpMap{bump_.data()});
        }
        render_with_light_map(BumpMap{bump_.data()}, LightMap{light_map_.data()}, light_.x,
                              light_.y, FrameBuffer{frame_.data()});
        return frame_;
    }

    LightPos light() const { return light_; }

  private:
    TestSurface bump_;
    TestSurface frame_{0};
    std::vector<uint8_t> light_map_;
    TrigTables tables_;
    LightPath path_ = LightPath::start(LightPathVariant::B);
    LightPos light_;
};

struct ScreenCheck {
    int band_mismatches = 0;  // pixels of rows 5..194 that differ from the frame buffer
    int outer_nonzero = 0;    // pixels of rows 0..4 and 195..199 that are not 0
};

inline ScreenCheck check_screen(const uint8_t* screen, const TestSurface& frame) {
    ScreenCheck check;
    for (int row = 0; row < kSurfaceHeight; ++row) {
        for (int column = 0; column < kSurfaceWidth; ++column) {
            const uint8_t pixel = screen[surface_offset(row, column)];
            if (row >= 5 && row <= 194)
                check.band_mismatches += pixel != frame.at(row, column);
            else
                check.outer_nonzero += pixel != 0;
        }
    }
    return check;
}

}  // namespace relief::testing

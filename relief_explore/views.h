#pragma once
// What the techniques compute, drawn onto the 320 x 200 screen as palette indices for the
// palettes of explorer_palettes.h: the heights, the slopes, the light map with the cells the
// light reads, ReliefThree's normal-map blocks, and two techniques side by side or differenced.

#include <cstdint>

#include "core/light_map.h"
#include "core/light_path.h"
#include "core/surfaces.h"
#include "relief_explore/technique.h"

namespace relief {

// Each height as it is, for the grey ramp.
void show_heights(ConstBumpMap relief, VideoMemory screen);

// The two slopes a technique works with, horizontal in red and vertical in green, 16 levels of
// each: index (red >> 4) << 4 | (green >> 4). ReliefOne's are the differences H(p + 1) - H(p - 1)
// and H(p + 320) - H(p - 320), shown as (d + 256) / 2; ReliefTwo's are the slope bytes it works
// out every frame from the relief, ReliefThree's the ones its normal map holds. Columns 318 and
// 319, which ReliefOne never lights, show its level ground.
void show_slopes(Technique technique, ConstBumpMap relief, NormalMap normal_map,
                 VideoMemory screen);
// One pixel's index of that view, for a red and a green level of 0..255.
constexpr uint8_t slope_colour_index(int red, int green) {
    return static_cast<uint8_t>((red >> 4) << 4 | (green >> 4));
}

// A rectangle of light-map cells, both corners included; empty when it misses the map.
struct CellWindow {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left; }
    bool operator==(const CellWindow&) const = default;
};

// The window of cells the light reads: the cells that the shown pixels of level ground look up
// for the kernel light given, clipped to the map. It moves against the light, one cell a pixel;
// a slope moves a pixel's lookup off it by up to 128 cells. ReliefTwo and ReliefThree read cell
// (127 + k + 1 - lx, 127 + r - ly) there; ReliefOne's point in its analytic table (below) is
// (128 + ex - dx, 128 + ey - dy) with ex = k + 2 - lx and ey = r + 1 - ly, and level ground has
// dx = dy = 0.
CellWindow light_window(Technique technique, LightPos kernel_light);

// The light-map view: the 256 x 256 cells shrunk to 200 x 200 and centred (columns 60..259),
// the window's outline in index 255 (which no cell shows: cells of 255 show as 254). ReliefTwo
// and ReliefThree show their light map; ReliefOne, which has none, the table its arithmetic
// amounts to: cell (x, y) = min(255, f(x - 128) * f(y - 128) / 64) with f(m) = max(0, 128 - |m|).
void show_light_map(Technique technique, ConstLightMap light_map, CellWindow window,
                    VideoMemory screen);
inline constexpr int kLightMapViewLeft = 60;
inline constexpr int kLightMapViewSide = 200;
inline constexpr uint8_t kOutlineIndex = 255;
// ReliefOne's analytic table at cell (x, y).
uint8_t analytic_cell(int x, int y);
// The screen column (or row) that shows light-map coordinate c, before the view's left edge.
constexpr int light_map_view_offset(int c) {
    return c * kLightMapViewSide / 256;
}

// A block of ReliefThree's normal map as it lies in memory, one byte per pixel: its 64000 bytes
// fill the screen, two rows of the screen for each row of the relief, the nx bytes (even) as
// indices 0..127 of a red ramp and the ny bytes (odd) as 128..255 of a green one.
void show_normal_block(ConstNormalMapHalf block, VideoMemory screen);

// The palette as a ramp, index i in column kPaletteRampLeft + i from top to bottom, the
// columns left of it in index 0 and right of it in 255.
void show_palette_ramp(VideoMemory screen);
inline constexpr int kPaletteRampLeft = 32;

// The screen split down the middle: columns 0..159 show the left technique's values halved
// (indices 0..127), columns 160..319 the right one's halved and moved up by 128, each half in
// its own colours (explorer_palettes.h's split palette).
void show_split(Technique left, ConstFrameBuffer left_picture, Technique right,
                ConstFrameBuffer right_picture, VideoMemory screen);
inline constexpr int kSplitColumn = 160;

// Where two techniques' screens differ: at each pixel the absolute difference of their values,
// 0 where they agree.
void show_difference(Technique a, ConstFrameBuffer a_picture, Technique b,
                     ConstFrameBuffer b_picture, VideoMemory screen);

}  // namespace relief

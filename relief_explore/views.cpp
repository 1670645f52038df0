/*
 * Draws the explorer's views other than a single lit picture, each straight into the screen from
 * data computed beforehand. Every view writes palette indices, so its packing of values has to
 * match the palette the frame loop uploads for it. Where two kinds of value share the screen, each
 * is halved to seven bits and given its own half of the palette. The light map view also outlines
 * the cells that light_window finds the current light to reach.
 */
#include "relief_explore/views.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/slope_byte.h"
#include "core/surface.h"
#include "relief_explore/lit_pictures.h"

namespace relief {

namespace {

// ReliefOne lights columns 0..317 only.
constexpr int kAnalyticColumns = 318;

// The cells first..last of one axis, clipped to 0..255; empty (first > last) when none is left.
std::pair<int, int> clip_cells(int first, int last) {
    // With cells -33..286 this gives 0..255; with 328..647 it gives first 328 and last 255, which
    // the caller recognises as empty.
    return {std::max(first, 0), std::min(last, 255)};
}

void draw_outline(CellWindow window, VideoMemory screen) {
    if (window.empty())
        return;
    // All four edges are cells inside the window, so the loops run up to and including right and
    // bottom.
    const int left = kLightMapViewLeft + light_map_view_offset(window.left);
    const int right = kLightMapViewLeft + light_map_view_offset(window.right);
    const int top = light_map_view_offset(window.top);
    const int bottom = light_map_view_offset(window.bottom);
    for (int column = left; column <= right; ++column) {
        screen.row(top)[column] = kOutlineIndex;
        screen.row(bottom)[column] = kOutlineIndex;
    }
    for (int row = top; row <= bottom; ++row) {
        screen.row(row)[left] = kOutlineIndex;
        screen.row(row)[right] = kOutlineIndex;
    }
}

}  // namespace

void show_heights(ConstBumpMap relief, VideoMemory screen) {
    std::memcpy(screen.data(), relief.data(), kSurfaceBytes);
}

void show_slopes(Technique technique, ConstBumpMap relief, NormalMap normal_map,
                 VideoMemory screen) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        uint8_t* const out = screen.row(row);
        const uint8_t* const h = relief.row(row);
        const uint8_t* const entries = normal_map.row(row);
        for (int column = 0; column < kSurfaceWidth; ++column) {
            int red = 0;
            int green = 0;
            switch (technique) {
                case Technique::One:
                    if (column < kAnalyticColumns) {
                        // The 256 lifts the difference, -255..255, above zero before the halving,
                        // so the result stays within 0..255 and level ground gives 128. Heights of
                        // 100 on the left and 140 on the right give (40 + 256) / 2 = 148.
                        red = (int{h[column + 1]} - int{h[column - 1]} + 256) / 2;
                        green = (int{h[column + kSurfaceWidth]} - int{h[column - kSurfaceWidth]} +
                                 256) /
                                2;
                    } else {
                        // These columns get no light from ReliefOne, so they are shown as level
                        // ground.
                        red = green = 128;
                    }
                    break;
                case Technique::Two:
                    red = slope_byte(h[column - 1], h[column + 1]);
                    green = slope_byte(h[column - kSurfaceWidth], h[column + kSurfaceWidth]);
                    break;
                case Technique::Three:
                    // The normal map holds two bytes for each pixel, the horizontal slope first.
                    red = entries[2 * column];
                    green = entries[2 * column + 1];
                    break;
            }
            out[column] = slope_colour_index(red, green);
        }
    }
}

CellWindow light_window(Technique technique, LightPos kernel_light) {
    // The level pixel's offset from the centre of the window at column 0 and at row 0.
    const bool analytic = technique == Technique::One;
    // Adding a column or row to x0 or y0 gives the cell read there on level ground. For the pixel
    // 160,100 ReliefOne's kernel light is 162,101, so x0 is -32 and y0 is 28, and that pixel reads
    // cell 128,128, the middle. The columns reach -32..285, clipped to 0..255, and rows 5..194
    // reach cells 33..222. The other two techniques come to cell 127,127 for the same pixel.
    const int x0 = analytic ? 128 + 2 - kernel_light.x : 127 + 1 - kernel_light.x;
    const int y0 = analytic ? 128 + 1 - kernel_light.y : 127 - kernel_light.y;
    const int last_column = analytic ? kAnalyticColumns - 1 : kSurfaceWidth - 1;
    const auto [left, right] = clip_cells(x0, x0 + last_column);
    const auto [top, bottom] =
        clip_cells(y0 + first_shown_row(technique), y0 + end_shown_row(technique) - 1);
    // A light far off to one side reads no cell at all, and the map is then drawn without an
    // outline.
    if (left > right || top > bottom)
        return {};
    return {left, top, right, bottom};
}

uint8_t analytic_cell(int x, int y) {
    // Each factor falls by one per cell from 128 in the middle to 0 at 128 cells away. The middle
    // gives 128 * 128 / 64 = 256, which has to be capped at 255, or the cast would turn the
    // brightest cell into 0. At 64,128 the result is 64 * 128 / 64 = 128.
    const int fx = std::max(0, 128 - std::abs(x - 128));
    const int fy = std::max(0, 128 - std::abs(y - 128));
    return static_cast<uint8_t>(std::min(255, fx * fy / 64));
}

void show_light_map(Technique technique, ConstLightMap light_map, CellWindow window,
                    VideoMemory screen) {
    // The map fills only a square, so whatever the last view left around it has to be cleared.
    std::memset(screen.data(), 0, kSurfaceBytes);
    for (int row = 0; row < kLightMapViewSide; ++row) {
        const int y = row * 256 / kLightMapViewSide;
        uint8_t* const out = screen.row(row) + kLightMapViewLeft;
        for (int column = 0; column < kLightMapViewSide; ++column) {
            const int x = column * 256 / kLightMapViewSide;
            // ReliefOne has no stored map, so its light is worked out for each cell. In the stored
            // map x picks the row and y the place within it.
            const uint8_t cell =
                technique == Technique::One ? analytic_cell(x, y) : light_map.row(x)[y];
            // The outline's index is kept for the outline: brighter cells are held just below it.
            out[column] = std::min(cell, static_cast<uint8_t>(kOutlineIndex - 1));
        }
    }
    // Drawn last, so that the cells do not cover it.
    draw_outline(window, screen);
}

void show_normal_block(ConstNormalMapHalf block, VideoMemory screen) {
    const uint8_t* const bytes = block.data();
    uint8_t* const out = screen.data();
    for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
        // The two bytes of an entry lie side by side, and each gets its own half of the indices: a
        // first byte of 200 becomes 100, a second byte of 200 becomes 228.
        const int ramp = (i % 2 == 0) ? 0 : 128;
        out[i] = static_cast<uint8_t>(ramp + (bytes[i] >> 1));
    }
}

void show_palette_ramp(VideoMemory screen) {
    for (int column = 0; column < kSurfaceWidth; ++column) {
        // Columns to the left of the ramp repeat index 0, and those to its right repeat 255.
        const auto index = static_cast<uint8_t>(std::clamp(column - kPaletteRampLeft, 0, 255));
        for (int row = 0; row < kSurfaceHeight; ++row)
            screen.row(row)[column] = index;
    }
}

void show_split(Technique left, ConstFrameBuffer left_picture, Technique right,
                ConstFrameBuffer right_picture, VideoMemory screen) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        uint8_t* const out = screen.row(row);
        // Halving leaves 0..127 for the left technique and 128..255 for the right one, so that one
        // palette can hold the colours of both. The lowest bit of each value is lost.
        for (int column = 0; column < kSplitColumn; ++column)
            out[column] = static_cast<uint8_t>(shown_value(left, left_picture, row, column) >> 1);
        for (int column = kSplitColumn; column < kSurfaceWidth; ++column) {
            out[column] =
                static_cast<uint8_t>(128 + (shown_value(right, right_picture, row, column) >> 1));
        }
    }
}

void show_difference(Technique a, ConstFrameBuffer a_picture, Technique b,
                     ConstFrameBuffer b_picture, VideoMemory screen) {
    for (int row = 0; row < kSurfaceHeight; ++row) {
        uint8_t* const out = screen.row(row);
        for (int column = 0; column < kSurfaceWidth; ++column) {
            // The values are subtracted as int, so a negative difference survives until abs. In a
            // row that only one technique shows, such as row 4 with ReliefThree, the other counts
            // as 0 and the picture's own value appears.
            out[column] = static_cast<uint8_t>(std::abs(shown_value(a, a_picture, row, column) -
                                                        shown_value(b, b_picture, row, column)));
        }
    }
}

}  // namespace relief

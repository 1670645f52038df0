#pragma once
// The blocks the programs draw with, named by what their bytes hold: views that the kernels,
// the programs and their tests pass instead of bare byte pointers.
//
// A view is one pointer to the first byte of a block's contents; row(r) is the first byte of
// row r. Views of different kinds do not convert into one another, so a bump map cannot stand
// where a frame buffer is asked for although both are 320 x 200 surfaces. Each kind has a
// writable view and a Const one that only reads; a writable view passes for its Const form.
// A view owns nothing: it is valid while its block is allocated, and a default one is null.

#include <cstdint>
#include <type_traits>

#include "core/screen.h"
#include "core/surface.h"

namespace relief {

// What a view's block holds, and how many bytes one of its rows spans.
namespace block_kind {
struct BumpMap {
    static constexpr int kRowBytes = kSurfaceWidth;
};
struct FrameBuffer {
    static constexpr int kRowBytes = kSurfaceWidth;
};
struct VideoMemory {
    static constexpr int kRowBytes = kSurfaceWidth;
};
// Row x holds cells (x, 0) .. (x, 255).
struct LightMap {
    static constexpr int kRowBytes = 256;
};
// Row fy holds the folded cells (0, fy) .. (127, fy) of core/light_map.h's quadrant.
struct LightQuadrant {
    static constexpr int kRowBytes = 128;
};
// Two bytes an entry, 320 entries a row.
struct NormalMapHalf {
    static constexpr int kRowBytes = 2 * kSurfaceWidth;
};
}  // namespace block_kind

// True when Byte is a const byte and Writable the same byte without const: a view of Writable
// bytes then passes for one of Byte bytes.
template <class Writable, class Byte>
concept WritableFormOf = std::is_const_v<Byte> && std::is_same_v<const Writable, Byte>;

// A view of one block of the given kind, reading (const Byte) or writing.
template <class Kind, class Byte>
class BlockView {
  public:
    constexpr BlockView() = default;
    constexpr explicit BlockView(Byte* bytes) : bytes_(bytes) {}
    // A writable view reads as its Const form.
    template <WritableFormOf<Byte> Writable>
    constexpr BlockView(BlockView<Kind, Writable> writable) : bytes_(writable.data()) {}

    constexpr Byte* data() const { return bytes_; }
    constexpr Byte* row(int r) const { return bytes_ + r * Kind::kRowBytes; }

  private:
    Byte* bytes_ = nullptr;
};

// The relief: unsigned heights, in a block with zero margins that the neighbour rule reads.
using BumpMap = BlockView<block_kind::BumpMap, uint8_t>;
using ConstBumpMap = BlockView<block_kind::BumpMap, const uint8_t>;

// The palette indices of the next picture, presented by present_band.
using FrameBuffer = BlockView<block_kind::FrameBuffer, uint8_t>;
using ConstFrameBuffer = BlockView<block_kind::FrameBuffer, const uint8_t>;

// The 256 x 256 light spot, cell (x, y) at offset (x << 8) | y.
using LightMap = BlockView<block_kind::LightMap, uint8_t>;
using ConstLightMap = BlockView<block_kind::LightMap, const uint8_t>;

// The folded quadrant of a light map, 128 x 128 cells, that the fast renderers read.
using LightQuadrant = BlockView<block_kind::LightQuadrant, uint8_t>;
using ConstLightQuadrant = BlockView<block_kind::LightQuadrant, const uint8_t>;

// The graphics screen the programs write into: what is written there is shown. It has no
// margins, and nothing the programs do reads it back.
class VideoMemory : public BlockView<block_kind::VideoMemory, uint8_t> {
  public:
    using BlockView::BlockView;
    explicit VideoMemory(Screen& screen) : BlockView(screen.data()) {}
};

// A writable view passes for its Const form; no view passes for another kind, nor a bare pointer
// for a view.
static_assert(std::is_convertible_v<BumpMap, ConstBumpMap>);
static_assert(!std::is_convertible_v<ConstBumpMap, BumpMap>);
static_assert(!std::is_convertible_v<BumpMap, ConstFrameBuffer>);
static_assert(!std::is_convertible_v<FrameBuffer, VideoMemory>);
static_assert(!std::is_convertible_v<uint8_t*, BumpMap>);

// ReliefThree's normal map: an entry is two slope bytes, nx then ny, so a 16-bit little-endian
// read gives ny * 256 + nx and the entries of two neighbouring pixels fill one 32-bit read. The
// 64000 entries are too many for one 64000-byte block, so rows 0..99 live in one block (the
// upper half) and rows 100..199 in another (the lower half), each 640 bytes a row.
inline constexpr int kNormalMapHalfEntries = 32000;
inline constexpr int kNormalMapEntryBytes = 2;
inline constexpr int kNormalMapRowBytes = block_kind::NormalMapHalf::kRowBytes;
// The pixel offset and the row of the first entry of the lower half.
inline constexpr int kLowerHalfFirstPixel = kNormalMapHalfEntries;
inline constexpr int kLowerHalfFirstRow = kLowerHalfFirstPixel / kSurfaceWidth;

// One half of the normal map; row(r) counts from the half's own first row.
using NormalMapHalf = BlockView<block_kind::NormalMapHalf, uint8_t>;
using ConstNormalMapHalf = BlockView<block_kind::NormalMapHalf, const uint8_t>;

// The two halves of a built normal map, as the renderer reads them.
struct NormalMap {
    ConstNormalMapHalf upper;  // rows 0..99
    ConstNormalMapHalf lower;  // rows 100..199

    // The 640 bytes of row r's entries, from whichever half holds the row.
    const uint8_t* row(int r) const {
        return r < kLowerHalfFirstRow ? upper.row(r) : lower.row(r - kLowerHalfFirstRow);
    }
};

}  // namespace relief

// The terminal picture for any size a terminal may report: the fit stays inside the terminal
// and within the picture's maximum; for pictures small enough to encode quickly, the cells are
// scaled from a screen and encoded, and the update must fit frame_diff_capacity and, read back
// by a terminal model, show the picture in its place and the border around it. The encoder promises
// that capacity for any fit, so a second mode places small pictures anywhere an int reaches, with
// cells straight from the input, which can ask for a cursor move at every cell.
//
// Input: columns and rows (4 bytes each, little-endian, signed); a flags byte (bit 0: 24-bit
// colour; bit 1: the placed mode, where columns and rows give the picture's size, 1..64, and
// the next 8 bytes its left and top); up to 768 bytes of palette (red, green, blue); then bytes
// repeated over the screen, or in the placed mode two colour indices per cell and, in the
// second one's top bit, whether the cell is unknown to the terminal.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "core/surface.h"
#include "hosts/terminal/cell_scaler.h"
#include "hosts/terminal/frame_diff_encoder.h"
#include "hosts/terminal/picture_fit.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/terminal_model.h"

using namespace relief;

namespace {

// Encoding is linear in the cells; larger pictures would only slow the search down.
constexpr int64_t kEncodedCellsAtMost = 20000;

// The largest update any terminal size can ask for: cursor moves of ten-digit numbers, and the
// border at its bounds.
constexpr std::size_t kUpdateBytesAtMost =
    std::size_t{kMaxPictureColumns} * kMaxPictureRows * (4 + 10 + 10 + 36 + 3) +
    std::size_t{kMaxBorderColumns} * kMaxBorderRows + std::size_t{kMaxBorderRows} * 2 * 12 + 64;

uint32_t little_endian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// A terminal of the given size showing the previous picture where it is known, and nothing
// around it.
testing::TerminalModel showing(const std::vector<Cell>& previous, const PictureFit& fit,
                               int64_t terminal_columns, int64_t terminal_rows, ColourDepth depth) {
    testing::TerminalModel terminal(terminal_columns, terminal_rows, fit.left, fit.top, fit.columns,
                                    fit.rows);
    const bool indexed = depth == ColourDepth::Palette256;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        const Cell& cell = previous[i];
        if (cell.top == kNoInk)
            continue;  // unknown: left a glyph that shows no picture
        terminal.show(fit.left + static_cast<int64_t>(i % fit.columns),
                      fit.top + static_cast<int64_t>(i / fit.columns),
                      {U'\u2580', {cell.top, indexed}, {cell.bottom, indexed}});
    }
    return terminal;
}

// Whether the terminal shows the picture's cells.
bool shows(const testing::TerminalModel& terminal, const std::vector<Cell>& cells,
           const PictureFit& fit, ColourDepth depth) {
    const bool indexed = depth == ColourDepth::Palette256;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto halves = terminal.halves(fit.left + static_cast<int64_t>(i % fit.columns),
                                            fit.top + static_cast<int64_t>(i / fit.columns));
        if (!(halves.top == testing::TerminalModel::Ink{cells[i].top, indexed}) ||
            !(halves.bottom == testing::TerminalModel::Ink{cells[i].bottom, indexed}))
            return false;
    }
    return true;
}

// Checks the update from previous to current for a picture of this fit in a terminal of the
// given size, from what the terminal shows with the border drawn, and whole: read back, the
// terminal shows the current picture, and around it exactly the border's blanks.
void check_updates(const PictureFit& fit, int64_t terminal_columns, int64_t terminal_rows,
                   ColourDepth depth, const std::vector<Cell>& previous,
                   const std::vector<Cell>& current) {
    const Border border{static_cast<int>(terminal_columns), static_cast<int>(terminal_rows),
                        ink_for(Rgb{77, 36, 32}, depth)};
    const std::size_t capacity = frame_diff_capacity(fit, border);
    // Exactly the capacity, so AddressSanitizer stops a write one byte beyond it.
    std::vector<char> out(capacity);
    const std::size_t sent =
        encode_frame_diff(previous, current, fit, depth, UpdateStart::FromPrevious, border, out);
    FUZZ_CHECK(sent <= capacity);
    testing::TerminalModel terminal =
        showing(previous, fit, terminal_columns, terminal_rows, depth);
    FUZZ_CHECK(terminal.feed({out.data(), sent}));
    FUZZ_CHECK(shows(terminal, current, fit, depth));
    FUZZ_CHECK(terminal.glyphs_outside() == 0);
    // Every cell of the bounded area that is not the picture's, once.
    const int64_t area_columns = std::min<int64_t>(terminal_columns, kMaxBorderColumns);
    const int64_t area_rows = std::min<int64_t>(terminal_rows, kMaxBorderRows);
    const int64_t overlap_columns =
        std::max<int64_t>(0, std::min<int64_t>(area_columns, int64_t{fit.left} + fit.columns) -
                                 std::min<int64_t>(area_columns, fit.left));
    const int64_t overlap_rows =
        std::max<int64_t>(0, std::min<int64_t>(area_rows, int64_t{fit.top} + fit.rows) -
                                 std::min<int64_t>(area_rows, fit.top));
    FUZZ_CHECK(terminal.blanks_outside() ==
               area_columns * area_rows - overlap_columns * overlap_rows);
    const std::size_t whole =
        encode_frame_diff(previous, current, fit, depth, UpdateStart::Whole, {}, out);
    FUZZ_CHECK(whole <= capacity);
    testing::TerminalModel fresh(terminal_columns, terminal_rows, fit.left, fit.top, fit.columns,
                                 fit.rows);
    FUZZ_CHECK(fresh.feed({out.data(), whole}));
    FUZZ_CHECK(shows(fresh, current, fit, depth));
}

PictureFit checked_fit(int columns, int rows) {
    const PictureFit fit = fit_picture(columns, rows);
    const int terminal_columns = std::max(columns, 1);
    const int terminal_rows = std::max(rows, 1);
    FUZZ_CHECK(fit.columns >= 1 && fit.columns <= std::min(terminal_columns, kMaxPictureColumns));
    FUZZ_CHECK(fit.rows >= 1 && fit.rows <= std::min(terminal_rows, kMaxPictureRows));
    FUZZ_CHECK(fit.left >= 0 && fit.left <= terminal_columns - fit.columns);
    FUZZ_CHECK(fit.top >= 0 && fit.top <= terminal_rows - fit.rows);
    // Centred: the borders either side differ by a cell at most.
    FUZZ_CHECK(terminal_columns - fit.columns - 2 * fit.left <= 1);
    FUZZ_CHECK(terminal_rows - fit.rows - 2 * fit.top <= 1);
    // As large as fits: one side reaches the terminal's edge or the maximum.
    FUZZ_CHECK(fit.columns == std::min(terminal_columns, kMaxPictureColumns) ||
               fit.rows == std::min(terminal_rows, kMaxPictureRows));
    FUZZ_CHECK(frame_diff_capacity(fit, {terminal_columns, terminal_rows, 0}) <=
               kUpdateBytesAtMost);
    return fit;
}

uint32_t ink(const std::array<Rgb, 256>& colours, uint8_t index, ColourDepth depth) {
    return ink_for(colours[index], depth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const int columns = static_cast<int>(little_endian(data));
    const int rows = static_cast<int>(little_endian(data + 4));
    const ColourDepth depth = data[8] & 1 ? ColourDepth::TrueColour : ColourDepth::Palette256;
    const bool placed = (data[8] & 2) != 0;
    std::span<const uint8_t> rest(data + 9, size - 9);

    PictureFit fit = checked_fit(columns, rows);
    if (placed) {
        if (rest.size() < 8)
            return 0;
        // Room for the picture below the largest int, so its last row and column still count.
        constexpr uint32_t kPlaces = std::numeric_limits<int>::max() - 64;
        fit = {1 + static_cast<int>(static_cast<uint32_t>(columns) % 64),
               1 + static_cast<int>(static_cast<uint32_t>(rows) % 64),
               static_cast<int>(little_endian(rest.data()) % kPlaces),
               static_cast<int>(little_endian(rest.data() + 4) % kPlaces)};
        rest = rest.subspan(8);
    }
    const int64_t cells = int64_t{fit.columns} * fit.rows;
    if (cells > kEncodedCellsAtMost)
        return 0;

    std::array<Rgb, 256> colours{};
    const std::size_t palette_bytes = std::min(rest.size() / 3, colours.size()) * 3;
    for (std::size_t i = 0; i < palette_bytes; i += 3)
        colours[i / 3] = {rest[i], rest[i + 1], rest[i + 2]};
    rest = rest.subspan(palette_bytes);

    std::vector<Cell> previous(static_cast<std::size_t>(cells));
    std::vector<Cell> current(static_cast<std::size_t>(cells));
    if (placed) {
        if (rest.empty())
            return 0;  // no cells to draw
        for (std::size_t i = 0; i < current.size(); ++i) {
            const uint8_t top = rest[2 * i % rest.size()];
            const uint8_t bottom = rest[(2 * i + 1) % rest.size()];
            current[i] = {ink(colours, top, depth), ink(colours, bottom, depth)};
            previous[i] = bottom & 0x80 ? Cell{} : current[i];
        }
        check_updates(fit, int64_t{fit.left} + fit.columns, int64_t{fit.top} + fit.rows, depth,
                      previous, current);
        return 0;
    }

    static std::array<uint8_t, kSurfaceBytes> before;
    static std::array<uint8_t, kSurfaceBytes> after;
    before.fill(0);
    after.fill(0);
    if (!rest.empty()) {
        // The fuzzer's bytes repeated over the screen; the earlier picture has them shifted by
        // one. Copied in doubling blocks: a byte-by-byte loop is slow under the fuzzer's
        // instrumentation.
        std::size_t filled = std::min(rest.size(), after.size());
        std::memcpy(after.data(), rest.data(), filled);
        while (filled < after.size()) {
            const std::size_t more = std::min(filled, after.size() - filled);
            std::memcpy(after.data() + filled, after.data(), more);
            filled += more;
        }
        std::memcpy(before.data(), after.data() + 1, after.size() - 1);
        before.back() = after.front();
    }
    CellScaler scaler;
    scaler.set_fit(fit);
    scaler.scale(before.data(), colours, depth, previous);
    scaler.scale(after.data(), colours, depth, current);
    for (const Cell& cell : current)
        FUZZ_CHECK(cell.top != kNoInk && cell.bottom != kNoInk);
    check_updates(fit, std::max(columns, 1), std::max(rows, 1), depth, previous, current);
    return 0;
}

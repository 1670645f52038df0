/*
 * Works out a cell's pixel size from the terminal's report, and falls back to the last accepted
 * shape when the report is incomplete or set aside.
 */
#include "hosts/terminal/cell_shape_choice.h"

namespace relief {

CellShape CellShapeChoice::choose(const TerminalSize& size) {
    const bool reported =
        size.columns > 0 && size.rows > 0 && size.pixel_width > 0 && size.pixel_height > 0;
    if (reported) {
        // 640 x 400 pixels over 80 x 25 cells give 8 x 16; remainders are dropped.
        const CellShape cell{size.pixel_width / size.columns, size.pixel_height / size.rows};
        const bool made_up = inside_tmux_ && cell.width == kTmuxMadeUpCell.width &&
                             cell.height == kTmuxMadeUpCell.height;
        if (!made_up) {
            last_true_ = cell;
            return cell;
        }
    }
    return last_true_.value_or(CellShape{});
}

}  // namespace relief

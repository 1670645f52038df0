#pragma once
// Which cell shape the terminal picture is laid out by. A terminal reports its cells' pixels
// with its size (TIOCGWINSZ). tmux passes on its client terminal's while a window follows the
// client's size, but once a window is given a size of its own (resize-window) it reports its
// built-in 16 x 32 pixels instead, which say nothing of the cells shown. So inside tmux that
// report is set aside for the last true one seen, and with none the cells are taken as 1:2.

#include <optional>

#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/window_size_signal.h"

namespace relief {

// tmux's cell size when it knows none from a client.
inline constexpr CellShape kTmuxMadeUpCell{16, 32};

class CellShapeChoice {
  public:
    explicit CellShapeChoice(bool inside_tmux = false) : inside_tmux_(inside_tmux) {}

    // The shape for a terminal of this size, as it reports it; remembers a true report.
    CellShape choose(const TerminalSize& size);

  private:
    bool inside_tmux_ = false;
    std::optional<CellShape> last_true_;
};

}  // namespace relief

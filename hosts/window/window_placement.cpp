#include "hosts/window/window_placement.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace relief {

void leave_placement_to_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr)
        return;
    long supplied = 0;
    if (XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied) != 0) {
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
    }
    XFree(hints);
}

}  // namespace relief

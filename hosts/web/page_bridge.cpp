/*
 * Carries calls from C++ to the page's script: a function in relief::page forwards to an EM_JS
 * function, whose body is JavaScript. Only numbers cross between the two, so flags go as 0 or 1,
 * and text and pixels as addresses in the module's memory. Most calls return straight away;
 * sleep_ms() and yield() suspend the C++ stack until the page resumes it.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, relief_page_print, (const char* text, int length), {
    Module.reliefPage.print(UTF8ToString(text, length));
});
EM_JS(void, relief_page_show_mode, (int graphics), {
    Module.reliefPage.showMode(graphics !== 0);
});
// The size is fixed here, not passed: rgba must point to 320 * 200 * 4 = 256,000 readable bytes.
EM_JS(void, relief_page_present, (const uint8_t* rgba), {
    Module.reliefPage.present(Module.reliefPixels(rgba, 320 * 200 * 4));
});
// Looking leaves the key in place, so repeated calls see the same one until relief_page_pop_key().
EM_JS(int, relief_page_peek_key, (), {
    return Module.reliefPage.peekKey();
});
EM_JS(void, relief_page_pop_key, (), {
    Module.reliefPage.popKey();
});
EM_JS(void, relief_page_awaiting_key, (int waiting), {
    Module.reliefPage.awaitingKey(waiting !== 0);
});
EM_JS(void, relief_page_want_pointer, (int wanted), {
    Module.reliefPage.wantPointer(wanted !== 0);
});
// Screen pixel 319, 199 comes as 319 * 65536 + 199 = 20,906,183; positions on the picture are
// never negative, which keeps -1 free.
EM_JS(int, relief_page_pointer, (), {
    return Module.reliefPage.pointer();
});
// UTF8ToString reads at most length bytes, so the text needs no terminator, but a zero byte inside
// it ends it early.
EM_JS(void, relief_page_show_status, (const char* text, int length), {
    Module.reliefPage.showStatus(UTF8ToString(text, length));
});
EM_JS(void, relief_page_announce_hold, (), {
    Module.reliefPage.hold();
});
EM_JS(int, relief_page_released, (), {
    return Module.reliefPage.released() ? 1 : 0;
});
EM_JS(void, relief_page_waiting_for_refresh, (), {
    Module.reliefPage.waitingForRefresh();
});
EM_JS(double, relief_page_hidden_ms, (), {
    return Module.reliefPage.hiddenMs();
});
// The waits are unwound by ASYNCIFY (ASYNCIFY_IMPORTS names them) and started through
// Module.reliefWait (page_module.js), which adds no promise or closure to the few ASYNCIFY makes
// for each: a run waits thousands of times a second.
EM_JS(void, relief_page_sleep, (double milliseconds), {
    Module.reliefWait(Module.reliefPage.sleep, milliseconds);
});
EM_JS(void, relief_page_yield, (), {
    Module.reliefWait(Module.reliefPage.yieldTurn, 0);
});
// clang-format on

namespace relief::page {

void print(const char* text, std::size_t length) {
    relief_page_print(text, static_cast<int>(length));
}
void show_mode(bool graphics) {
    relief_page_show_mode(graphics ? 1 : 0);
}
void present(const uint8_t* rgba) {
    relief_page_present(rgba);
}
int peek_key() {
    return relief_page_peek_key();
}
void pop_key() {
    relief_page_pop_key();
}
void awaiting_key(bool waiting) {
    relief_page_awaiting_key(waiting ? 1 : 0);
}
void want_pointer(bool wanted) {
    relief_page_want_pointer(wanted ? 1 : 0);
}
int pointer() {
    return relief_page_pointer();
}
void show_status(const char* text, std::size_t length) {
    relief_page_show_status(text, static_cast<int>(length));
}
void announce_hold() {
    relief_page_announce_hold();
}
bool released() {
    return relief_page_released() != 0;
}
void waiting_for_refresh() {
    relief_page_waiting_for_refresh();
}
double hidden_ms() {
    return relief_page_hidden_ms();
}
// Page events run while this is suspended, so a key, pointer position or released() result read
// before the call may be out of date after it.
void sleep_ms(double milliseconds) {
    relief_page_sleep(milliseconds);
}
void yield() {
    relief_page_yield();
}

}  // namespace relief::page

#pragma once
// The calls between the page host and the page's script (page.js), which the module reaches as
// Module.reliefPage. The waits give the browser its event loop back (ASYNCIFY) and come back in
// a later task; in a page whose run has been replaced (a new relief dropped) they never return.

#include <cstddef>
#include <cstdint>

namespace relief::page {

// Console text, as the program writes it to standard output.
void print(const char* text, std::size_t length);
// Shows the canvas (graphics) or the text block (text, blank again).
void show_mode(bool graphics);
// Puts 320 x 200 RGBA pixels on the canvas.
void present(const uint8_t* rgba);
// The oldest key code pressed in the page, or -1 when none is waiting; pop removes it.
int peek_key();
void pop_key();
// The run waits for a key that has not been pressed yet (true), or has got it (false): the
// page asks for one.
void awaiting_key(bool waiting);
// Pointer reports from the canvas (mouse and touch) on or off; the pointer's screen pixel as
// x << 16 | y, or -1 when it is off the picture or the reports are off.
void want_pointer(bool wanted);
int pointer();
// The program's status line, shown beside the canvas.
void show_status(const char* text, std::size_t length);
// A scripted run's hold (hold=1): the page is told, and released() turns true once the page's
// reliefRelease() has been called.
void announce_hold();
bool released();

// The run is about to wait for the next refresh; the page counts these waits (reliefRefreshes),
// which tests hold the frames shown against.
void waiting_for_refresh();
// How long the page has been hidden (a tab in the background) in all, in milliseconds: a wait
// below that starts or ends while the page is hidden comes back once it is shown again.
double hidden_ms();
// Gives the event loop back for at least the given time (a timer).
void sleep_ms(double milliseconds);
// Gives the event loop back for one turn, without a timer's minimum delay.
void yield();

}  // namespace relief::page

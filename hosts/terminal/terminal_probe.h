#pragma once
// Asking the terminal what it can do, once, before anything is drawn. The queries go out in one
// write and end with a request for the device attributes, which every terminal that speaks
// escape sequences answers, and answers after the others: once its answer is in, every answer
// is. A terminal that gives no answer in time is taken as one that shows nothing.
//
// The queries leave nothing on the screen: a background colour is set, read back with DECRQSS
// (a terminal that shows 24-bit colour gives the same colour back) and reset; the graphics
// query asks about a 1 x 1 image without storing or showing it.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/clocks/host_clock.h"

namespace relief {

struct TerminalAnswers {
    bool answered = false;        // the device attributes came back
    bool true_colour = false;     // the 24-bit colour set was read back unchanged
    bool kitty_graphics = false;  // the graphics query was answered with OK
    bool pixel_mouse = false;     // SGR-Pixels mouse reports (mode 1016) can be turned on
};

// The queries to send: the colour query, the graphics query when asked for, whether mouse
// reports can come in pixels (DECRQM of mode 1016), then the device attributes.
std::string terminal_queries(bool ask_graphics);

// Sorts what the terminal sends back, byte by byte, into answers and keys typed meanwhile. A
// terminal that sends garbage costs a bounded amount of memory: a sequence longer than any
// answer is dropped whole, and typed keys beyond a bound are lost.
inline constexpr std::size_t kMaxAnswerSequenceBytes = 256;
inline constexpr std::size_t kMaxTypedBytes = 4096;
class TerminalAnswerParser {
  public:
    void feed(uint8_t byte);
    // The device attributes have come: nothing more is to be read.
    bool done() const { return answers_.answered; }
    const TerminalAnswers& answers() const { return answers_; }
    // Bytes that were no answer: keys typed while the queries were out, with the start of a
    // sequence still unfinished (unless it has outgrown every answer).
    std::string typed() const {
        return state_ == State::Text || overlong_ ? typed_ : typed_ + sequence_;
    }

  private:
    enum class State { Text, Escape, Csi, String, StringEscape };
    void finish_csi();
    void finish_string();
    // A byte of the sequence being read; one beyond the longest answer makes it no answer.
    void keep(char c);
    // Keys typed, up to as many as anyone types while the queries are out.
    void type(std::string_view keys);

    State state_ = State::Text;
    std::string sequence_;   // the sequence being read, from its Esc on
    bool overlong_ = false;  // the sequence outgrew every answer: it is dropped at its end
    std::string typed_;
    TerminalAnswers answers_;
};

// Sends the queries to out_fd and reads the answers from in_fd, a terminal already in raw input,
// for up to timeout on the clock; reads no byte past the last answer, and keeps what came when
// the terminal falls silent. Keys typed meanwhile go back into the terminal's input where the
// system allows it (TIOCSTI), and are lost where it does not.
TerminalAnswers ask_terminal(int in_fd, int out_fd, std::string_view queries,
                             std::chrono::milliseconds timeout, const HostClock& clock);

}  // namespace relief

#pragma once
// Every contact the programs have with the machine, behind one interface.
//
// A program is a function over a Platform; hosts (headless, window, terminal, page) implement it,
// and tests drive whole runs against a scripted one. The operations mirror what the programs need
// from the PC they were written for, and nothing more.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/palette.h"

namespace relief {

using TickCount = uint32_t;
using FrameCounter = uint32_t;
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// A place on the graphics screen, in its pixels: x 0..319, y 0..199.
struct PointerPosition {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const PointerPosition&) const = default;
};

enum class VideoMode : uint8_t {
    Text = 0x03,      // 80 x 25 colour text
    Graphics = 0x13,  // 320 x 200, 256 colours
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Writes text to standard output, after everything written before it.
    virtual void console_print(std::string_view text) = 0;
    // Shows one character on the console at the cursor, after any text printed before it, even
    // when standard output is redirected.
    virtual void console_put_char(char c) = 0;

    // True when a key code is waiting to be read; consumes nothing.
    //
    // The frame rule: in graphics mode every call follows a finished frame, so the screen as it
    // stands now is a whole picture. Hosts rely on this one place to capture a frame, to learn
    // that a screen is complete and can be shown, and to hold back a program that never waits
    // for the retrace.
    virtual bool key_waiting() = 0;
    // Waits for a key code and returns it without echo. An extended key (cursor, function keys)
    // gives 0 and leaves its scan code waiting for the next read.
    virtual uint8_t read_key() = 0;

    // Returns after the given time.
    virtual void pause_ms(unsigned milliseconds) = 0;
    // Flushes standard output, restores the machine and ends the process with the status.
    [[noreturn]] virtual void exit_program(int status) = 0;

    // A zeroed block of paragraphs * 16 bytes, with kBlockMargin zero bytes before and after that
    // belong to it (64-byte aligned contents), or nullptr when there is no memory for it.
    virtual uint8_t* alloc_block(uint16_t paragraphs) = 0;
    // Releases a block from alloc_block.
    virtual void free_block(uint8_t* block) = 0;

    // Opens an existing regular file for reading, relative to the current directory; kNoFile when
    // it cannot (missing, unreadable, or not a regular file).
    virtual FileHandle open_read_only(const char* name) = 0;
    // Copies up to count bytes from the start of the file; how many arrived is not reported.
    virtual void read_bytes(FileHandle file, uint8_t* destination, std::size_t count) = 0;
    // Closes a file from open_read_only; the handle is not used again. Nothing is reported.
    virtual void close_file(FileHandle file) = 0;

    // Graphics: 320 x 200 with every pixel of video_memory 0. Text: a blank 80 x 25 screen, with
    // output continuing at the top-left.
    virtual void set_video_mode(VideoMode mode) = 0;
    // The 256 display colours become the palette's entries, entry 0 first.
    virtual void upload_palette(const Palette& palette) = 0;
    // Returns at the start of the next vertical retrace; one already under way is let pass.
    virtual void wait_vertical_retrace() = 0;
    // The 64000 bytes of the graphics screen, a surface of palette indices. What is written there
    // is what the display shows, without a separate presentation call.
    virtual uint8_t* video_memory() = 0;

    // Asks the host for pointer reports (true) or gives them up (false). A host turns its own
    // reports on only while they are asked for: for a program that never asks, a mouse move or
    // a click is nothing at all, and never a key.
    virtual void want_pointer(bool wanted) = 0;
    // Where the pointer is over the picture as the last finished frame left it, in screen
    // pixels; none while it is off the picture, while no reports are asked for, and on a host
    // that has no pointer.
    virtual std::optional<PointerPosition> pointer() = 0;
    // One line about the run for the host to show beside the picture (a window's or page's
    // text, a line below a terminal's picture), never on standard output; it stands until the
    // next one, and an empty line shows none. A host with no place for it lets it go.
    virtual void show_status(std::string_view line) = 0;

    // A tick count that grows by one 1193182 / 65536 (about 18.2065) times a second.
    virtual TickCount read_ticks() = 0;
    // True when the processor can run the programs; every host of ours can.
    virtual bool has_386() = 0;
};

}  // namespace relief

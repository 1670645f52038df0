#pragma once
// A platform for tests: every call is recorded as one line of a transcript, and what the
// machine answers (processor, memory, the relief file, keys, ticks) is set up beforehand.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/block_heap.h"
#include "core/platform.h"
#include "core/screen.h"

namespace relief::testing {

// Thrown by exit_program, so a test can see how a run ended.
struct ProgramExit {
    int status = 0;
};

// Thrown when the program waits for a key the script does not hold: it would hang.
struct KeyNeverComes : std::runtime_error {
    KeyNeverComes() : std::runtime_error("read_key with no key left in the script") {}
};

// One key press: it becomes waiting after `after_polls` key_waiting calls since the previous
// press was fully read. An extended key has the codes {0, scan code}.
struct ScriptedPress {
    uint32_t after_polls = 0;
    std::vector<uint8_t> codes{13};
};

class ScriptedPlatform;

// Runs a program that is to end through exit_program (a start-up failure, say): its exit
// status, or -1 when the program returned instead.
int run_to_exit(int (*program)(Platform&), ScriptedPlatform& platform);

class ScriptedPlatform final : public Platform {
  public:
    // Machine set-up.
    bool processor_is_386 = true;
    int failing_allocation = 0;                       // the block number that fails, 0 for none
    std::optional<std::vector<uint8_t>> relief_file;  // "bumpmap.dat", missing when empty
    std::deque<ScriptedPress> presses;
    std::deque<TickCount> ticks;  // answers of read_ticks; counts up from 0 when used up
    // The pointer from a frame on (the frame whose drawing follows that many key polls in
    // graphics mode), or off the picture for none; no pointer before the first entry.
    std::map<uint32_t, std::optional<PointerPosition>> pointer_moves;

    // What the run did.
    std::vector<std::string> calls;  // one line per platform call
    std::string console;             // standard output and the console characters, in order
    uint32_t key_polls = 0;
    uint32_t graphics_polls = 0;  // key_waiting calls made in graphics mode (one per frame)
    std::optional<Palette> uploaded_palette;
    VideoMode mode = VideoMode::Text;
    Screen screen{};
    // The screen at each key_waiting call in graphics mode, when asked for.
    bool keep_frames = false;
    std::vector<Screen> frames;
    std::vector<uint8_t*> blocks_freed;
    bool pointer_wanted = false;
    std::vector<std::string> status_lines;  // every status line shown, in order

    // Lines of calls that start with the prefix.
    std::vector<std::string> calls_starting(const std::string& prefix) const;

    void console_print(std::string_view text) override;
    void console_put_char(char c) override;
    bool key_waiting() override;
    uint8_t read_key() override;
    void pause_ms(unsigned milliseconds) override;
    [[noreturn]] void exit_program(int status) override;
    uint8_t* alloc_block(uint16_t paragraphs) override;
    void free_block(uint8_t* block) override;
    FileHandle open_read_only(const char* name) override;
    void read_bytes(FileHandle file, uint8_t* destination, std::size_t count) override;
    void close_file(FileHandle file) override;
    void set_video_mode(VideoMode mode) override;
    void upload_palette(const Palette& palette) override;
    void wait_vertical_retrace() override;
    uint8_t* video_memory() override { return screen.data(); }
    TickCount read_ticks() override;
    bool has_386() override;
    void want_pointer(bool wanted) override;
    std::optional<PointerPosition> pointer() override;
    void show_status(std::string_view line) override;

  private:
    BlockHeap heap_;
    int allocations_ = 0;
    uint32_t polls_since_press_ = 0;
    std::deque<uint8_t> pending_codes_;  // codes of a press being read
    TickCount next_tick_ = 0;
};

}  // namespace relief::testing

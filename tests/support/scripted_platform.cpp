/*
 * Plays the machine for a program under test: answers come from fields the test fills in
 * beforehand, and nearly every call leaves a line in calls. key_waiting is the script's clock, as
 * its counts decide when a press arrives, when a frame is kept and where the pointer is. Keys pass
 * from presses to pending_codes_, from which read_key hands them out one code at a time.
 * exit_program leaves by an exception, which run_to_exit turns back into a status.
 */
#include "tests/support/scripted_platform.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace relief::testing {

int run_to_exit(int (*program)(Platform&), ScriptedPlatform& platform) {
    try {
        // exit_program throws out of this call, so going past it means that the program returned
        // by itself.
        program(platform);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return -1;
}

std::vector<std::string> ScriptedPlatform::calls_starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : calls) {
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    }
    return found;
}

void ScriptedPlatform::console_print(std::string_view text) {
    calls.push_back("console_print " + std::string(text));
    console += text;
}

void ScriptedPlatform::console_put_char(char c) {
    calls.push_back(std::string("console_put_char ") + c);
    console += c;
}

bool ScriptedPlatform::key_waiting() {
    ++key_polls;
    if (mode == VideoMode::Graphics) {
        ++graphics_polls;
        // Copied before the answer is worked out, so the frame is the picture as it stood when the
        // program polled.
        if (keep_frames)
            frames.push_back(screen);
    }
    // The rest of a half-read press is waiting at once, without a delay of its own.
    bool waiting = !pending_codes_.empty();
    if (!waiting && !presses.empty()) {
        // With after_polls 2, two polls answer no and the third yes. The count then stands still,
        // so the answer stays yes until the key is read.
        if (polls_since_press_ >= presses.front().after_polls)
            waiting = true;
        else
            ++polls_since_press_;
    }
    calls.push_back(waiting ? "key_waiting yes" : "key_waiting no");
    return waiting;
}

uint8_t ScriptedPlatform::read_key() {
    // A read without a poll takes the next press at once, whatever its after_polls.
    if (pending_codes_.empty()) {
        if (presses.empty())
            throw KeyNeverComes();
        const auto& codes = presses.front().codes;
        pending_codes_.assign(codes.begin(), codes.end());
        presses.pop_front();
    }
    const uint8_t code = pending_codes_.front();
    pending_codes_.pop_front();
    // Restarts the delay only after a press's last code, so the two codes of an extended key count
    // as one press.
    if (pending_codes_.empty())
        polls_since_press_ = 0;
    calls.push_back("read_key " + std::to_string(code));
    return code;
}

void ScriptedPlatform::pause_ms(unsigned milliseconds) {
    calls.push_back("pause_ms " + std::to_string(milliseconds));
}

void ScriptedPlatform::exit_program(int status) {
    calls.push_back("exit_program " + std::to_string(status));
    throw ProgramExit{status};
}

uint8_t* ScriptedPlatform::alloc_block(uint16_t paragraphs) {
    ++allocations_;
    calls.push_back("alloc_block " + std::to_string(paragraphs));
    // Blocks are numbered from 1, which is why a failing_allocation of 0 matches none.
    if (allocations_ == failing_allocation)
        return nullptr;
    return heap_.allocate(std::size_t{paragraphs} * 16);
}

void ScriptedPlatform::free_block(uint8_t* block) {
    calls.push_back("free_block");
    blocks_freed.push_back(block);
    heap_.release(block);
}

FileHandle ScriptedPlatform::open_read_only(const char* name) {
    calls.push_back(std::string("open_read_only ") + name);
    return relief_file ? 7 : kNoFile;
}

void ScriptedPlatform::read_bytes(FileHandle file, uint8_t* destination, std::size_t count) {
    calls.push_back("read_bytes " + std::to_string(file) + " " + std::to_string(count));
    // Every read starts at the file's first byte, and a file shorter than count leaves the rest of
    // destination untouched. relief_file must hold a value here.
    const std::size_t n = std::min(count, relief_file->size());
    if (n > 0)
        std::memcpy(destination, relief_file->data(), n);
}

void ScriptedPlatform::close_file(FileHandle file) {
    calls.push_back("close_file " + std::to_string(file));
}

void ScriptedPlatform::set_video_mode(VideoMode new_mode) {
    calls.push_back(new_mode == VideoMode::Graphics ? "set_video_mode 13h" : "set_video_mode 03h");
    mode = new_mode;
    screen.fill(0);
}

void ScriptedPlatform::upload_palette(const Palette& palette) {
    calls.push_back("upload_palette");
    uploaded_palette = palette;
}

void ScriptedPlatform::wait_vertical_retrace() {
    calls.push_back("wait_vertical_retrace");
}

TickCount ScriptedPlatform::read_ticks() {
    // The fallback counter advances on scripted answers too: with ticks {50, 60}, the third call
    // answers 2.
    TickCount t = next_tick_++;
    if (!ticks.empty()) {
        t = ticks.front();
        ticks.pop_front();
    }
    calls.push_back("read_ticks " + std::to_string(t));
    return t;
}

bool ScriptedPlatform::has_386() {
    calls.push_back("has_386");
    return processor_is_386;
}

void ScriptedPlatform::want_pointer(bool wanted) {
    calls.push_back(wanted ? "want_pointer yes" : "want_pointer no");
    pointer_wanted = wanted;
}

std::optional<PointerPosition> ScriptedPlatform::pointer() {
    if (!pointer_wanted)
        return std::nullopt;
    // The entry in force is the last one at or before the current frame. With entries at 3 and 8,
    // polls 3 to 7 give the first, and before 3 there is no pointer.
    const auto after = pointer_moves.upper_bound(graphics_polls);
    return after == pointer_moves.begin() ? std::nullopt : std::prev(after)->second;
}

void ScriptedPlatform::show_status(std::string_view line) {
    status_lines.emplace_back(line);
}

}  // namespace relief::testing

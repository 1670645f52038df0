/*
 * Carries a program from its banner through start-up and display to shutdown, doing its input and
 * output through the Platform it is given. start_up allocates the blocks and builds the tables
 * before it runs the stages, so a stage can rely on both. A failed check goes to fatal_init_error,
 * which never returns, so the code after a check needs no error path. The BufferSet holds the
 * block pointers from start_up until shut_down frees them.
 */
#include "core/program_frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/surface.h"

namespace relief {

namespace {

void put_dot(Platform& platform) {
    platform.console_put_char('.');
}

}  // namespace

void print_banner(Platform& platform, std::string_view first_line) {
    platform.console_print(first_line);
    platform.console_print(kCreditLine);
    platform.console_print("\n");
}

void start_up(Platform& platform, BufferSet& buffers, TrigTables& tables,
              std::span<const StartUpStage> stages) {
    platform.console_print("initializing please wait");
    platform.pause_ms(500);
    if (!platform.has_386()) {
        fatal_init_error(platform, "   *** sorry, you need at least a 386 processor");
    }
    put_dot(platform);
    // Blocks are numbered from 1, and the failure message shows that same number: a null third
    // block reports "allocation #3".
    for (std::size_t number = 1; number <= buffers.size(); ++number) {
        uint8_t* block = platform.alloc_block(buffers.paragraphs(number));
        if (block == nullptr) {
            const std::string message =
                "   *** sorry, out of memory (allocation #" + std::to_string(number) + ")";
            fatal_init_error(platform, message);
        }
        buffers.set_block(number, block);
    }
    build_trig_tables(tables);
    put_dot(platform);
    // The dot follows a stage once it has returned, so three stages print two dots and an empty
    // list prints none.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        stages[i]();
        if (i + 1 < stages.size())
            put_dot(platform);
    }
}

void load_bump_map(Platform& platform, BumpMap bump_map) {
    const FileHandle file = platform.open_read_only("bumpmap.dat");
    if (file == kNoFile) {
        fatal_init_error(platform, "   *** error, cannot open texture map resource file");
    }
    platform.read_bytes(file, bump_map.data(), kSurfaceBytes);
    platform.close_file(file);
}

void start_display(Platform& platform, FrameBuffer frame_buffer, const Palette& palette) {
    // A null view has no bytes to clear, and memset must not be given a null pointer.
    if (frame_buffer.data() != nullptr)
        std::memset(frame_buffer.data(), 0, kSurfaceBytes);
    platform.set_video_mode(VideoMode::Graphics);
    platform.upload_palette(palette);
}

void present_band(ConstFrameBuffer frame_buffer, VideoMemory video_memory) {
    // 62400 - 1600 = 60800 bytes, which is 190 full rows; rows 0..4 and 195..199 of video memory
    // are left untouched.
    constexpr std::size_t band_bytes = surface_offset(195, 0) - surface_offset(5, 0);
    std::memcpy(video_memory.row(5), frame_buffer.row(5), band_bytes);
}

std::string format_rate(std::string_view format, FrameCounter frames, TickCount start,
                        TickCount end) {
    // A counter that wraps during the series still gives the right count: start 4294967290 and end
    // 10 make 16 ticks.
    const TickCount elapsed = end - start;  // modulo 2^32
    char number[64];
    if (elapsed == 0) {
        // Less than one tick (1/18.2 s) passed: there is no honest number to show.
        std::snprintf(number, sizeof number, "not measurable (under one timer tick)");
    } else {
        // Frames per second at 18.2 ticks a second: 182 frames in 91 ticks give 36.4, printed as
        // 36.400000.
        const long double rate =
            static_cast<long double>(frames) * 18.2 / static_cast<long double>(elapsed);
        std::snprintf(number, sizeof number, "%f", static_cast<double>(rate));
    }
    std::string text(format);
    // The format is searched as plain text and never handed to printf; without a "%f" it comes
    // back unchanged.
    const std::size_t at = text.find("%f");
    if (at != std::string::npos)
        text.replace(at, 2, number);
    return text;
}

void report_rate(Platform& platform, std::string_view format, FrameCounter frames, TickCount start,
                 TickCount end) {
    platform.console_print(format_rate(format, frames, start, end));
}

void shut_down(Platform& platform, BufferSet& buffers) {
    platform.set_video_mode(VideoMode::Text);
    for (std::size_t number = 1; number <= buffers.size(); ++number) {
        platform.free_block(buffers.block(number));
        // Clearing the entry keeps the set from holding a pointer to a freed block.
        buffers.set_block(number, nullptr);
    }
    platform.pause_ms(500);
}

void fatal_init_error(Platform& platform, std::string_view message) {
    // Ends the line of progress dots, so the message starts on its own line.
    platform.console_print("\n");
    platform.console_print(message);
    platform.console_print("\ninitialization failed. press a key to quit...");
    platform.read_key();
    // A start-up that failed is no success: scripts and CI must be able to tell.
    platform.exit_program(kStartUpFailedStatus);
    std::abort();  // exit_program does not return
}

}  // namespace relief

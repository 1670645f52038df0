#pragma once
// The program frame the three programs share: banner, start-up with its progress dots and
// failures, the display bring-up, the band copy, the rate report and shutdown.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/buffer_set.h"
#include "core/palette.h"
#include "core/platform.h"
#include "core/surfaces.h"
#include "core/trig_tables.h"

namespace relief {

// The second banner line, shared by the three programs.
inline constexpr std::string_view kCreditLine =
    "a port for today's machines of three real-time bump-mapping demos\n";

// One program stage of start-up; a dot follows every stage but the last (start_display).
using StartUpStage = std::function<void()>;

// The banner: the program's first line, a credit line and an empty line.
void print_banner(Platform& platform, std::string_view first_line);

// Progress text, pause, processor check, the blocks in order, the trigonometric tables, then the
// program's stages. Returns only when all succeeded; a failure ends the program.
void start_up(Platform& platform, BufferSet& buffers, TrigTables& tables,
              std::span<const StartUpStage> stages);

// Fills the relief from "bumpmap.dat": up to 64000 bytes; a short file leaves the rest as it was.
void load_bump_map(Platform& platform, BumpMap bump_map);

// Clears the frame buffer (when the program has one: a null view for one that has not), switches
// to graphics, uploads the palette.
void start_display(Platform& platform, FrameBuffer frame_buffer, const Palette& palette);

// Copies rows 5..194 of the frame buffer to the same offsets of video memory.
void present_band(ConstFrameBuffer frame_buffer, VideoMemory video_memory);

// The rate text for one timed series: format holds one "%f". The elapsed count is taken modulo
// 2^32; a series shorter than one tick has no measurable rate and says so instead of a number.
std::string format_rate(std::string_view format, FrameCounter frames, TickCount start,
                        TickCount end);
void report_rate(Platform& platform, std::string_view format, FrameCounter frames, TickCount start,
                 TickCount end);

// Text mode, every block freed in allocation order, a pause of 500 ms.
void shut_down(Platform& platform, BufferSet& buffers);

// The exit status after a start-up failure.
inline constexpr int kStartUpFailedStatus = 1;

// Prints the message and the failure line, waits for a key and exits with status 1.
[[noreturn]] void fatal_init_error(Platform& platform, std::string_view message);

}  // namespace relief

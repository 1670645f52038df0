// The program frame against a scripted platform: the order of every call, each start-up
// failure with its dots and message, the band copy and the rate report.

#include "core/program_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "core/surface.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_reliefs.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

// Runs start_up with three blocks and two stages that note themselves in the transcript.
void start_three_blocks(ScriptedPlatform& platform, BufferSet& buffers) {
    TrigTables tables;
    // The stages write to the same list as the platform's own calls, so one comparison covers both
    // and how they interleave.
    const std::array<StartUpStage, 2> stages{
        [&] { platform.calls.push_back("stage 1"); },
        [&] { platform.calls.push_back("stage 2"); },
    };
    start_up(platform, buffers, tables, stages);
}

TEST(StartUp, RunsEveryStepInOrderWithADotBetweenStages) {
    ScriptedPlatform platform;
    // Sizes are in paragraphs of 16 bytes: 4000 of them make a surface of 64000 bytes, 4096 a
    // light map of 65536.
    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kLightMapParagraphs};
    start_three_blocks(platform, buffers);
    // The whole transcript is compared, so an extra, missing or moved call fails. Dots follow the
    // processor check, the last allocation and the first stage, but not the last stage.
    EXPECT_EQ(platform.calls, (Calls{"console_print initializing please wait", "pause_ms 500",
                                     "has_386", "console_put_char .", "alloc_block 4000",
                                     "alloc_block 4000", "alloc_block 4096", "console_put_char .",
                                     "stage 1", "console_put_char .", "stage 2"}));
    // Blocks are numbered from 1, as in the out-of-memory message.
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_NE(buffers.block(n), nullptr);
}

TEST(StartUp, BlocksHaveZeroMarginsAndZeroContents) {
    ScriptedPlatform platform;
    BufferSet buffers{kSurfaceParagraphs, kLightMapParagraphs};
    start_three_blocks(platform, buffers);
    const uint8_t* surface = buffers.block(1);
    const uint8_t* light_map = buffers.block(2);
    // The scan begins in the margin before the block, so the index must be signed; negating the
    // unsigned size without the cast would wrap to a huge value.
    for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(kBlockMargin);
         i < static_cast<std::ptrdiff_t>(kSurfaceBytes + kBlockMargin); ++i) {
        ASSERT_EQ(surface[i], 0) << i;
    }
    // The light map is only sampled, at its last byte and at the last byte of the margin behind
    // it.
    EXPECT_EQ(light_map[65535], 0);
    EXPECT_EQ(light_map[65536 + kBlockMargin - 1], 0);
    // The address that must be a multiple of 64 is the one handed out, behind the front margin.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(surface) % 64, 0u);
}

struct FailureCase {
    const char* name;
    bool is_386;
    // Counts from 1, like the number in the message. The no386 row has 0, as it ends before any
    // allocation.
    int failing_allocation;
    const char* console_tail;  // what follows "initializing please wait"
    int allocations_tried;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, ShowsItsDotsAndMessageWaitsForAKeyAndExitsWithOne) {
    const FailureCase& c = GetParam();
    ScriptedPlatform platform;
    platform.processor_is_386 = c.is_386;
    platform.failing_allocation = c.failing_allocation;
    // The failure path waits for a key before it exits, so one press is scripted for it.
    platform.presses.push_back({});
    // Four blocks give each of the failing allocation numbers, 1 to 4, a block to fail on.
    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kSurfaceParagraphs,
                      kLightMapParagraphs};
    // No exit reports -1, so a start_up that returns normally fails the status check below.
    int status = -1;
    try {
        start_three_blocks(platform, buffers);
    } catch (const ProgramExit& exit) {
        // The scripted exit arrives as an exception, which lets the test go on and inspect what
        // was recorded.
        status = exit.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(platform.console, std::string("initializing please wait") + c.console_tail);
    // Allocation must stop at the first failure: the allocation2 row sees two calls although four
    // blocks were asked for.
    EXPECT_EQ(platform.calls_starting("alloc_block").size(),
              static_cast<std::size_t>(c.allocations_tried));
    EXPECT_TRUE(platform.calls_starting("stage").empty());
    // Must be an ASSERT: with fewer than two calls, size() - 2 below would wrap and index far
    // outside the list.
    ASSERT_GE(platform.calls.size(), 2u);
    EXPECT_EQ(platform.calls[platform.calls.size() - 2], "read_key 13");
    EXPECT_EQ(platform.calls.back(), "exit_program 1");
}

// The processor check fails before the first dot is printed, so its text starts with the newline;
// the allocation rows show the one dot that follows a passed check.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StartUpFailure,
    ::testing::Values(FailureCase{"no386", false, 0,
                                  "\n   *** sorry, you need at least a 386 processor\n"
                                  "initialization failed. press a key to quit...",
                                  0},
                      FailureCase{"allocation1", true, 1,
                                  ".\n   *** sorry, out of memory (allocation #1)\n"
                                  "initialization failed. press a key to quit...",
                                  1},
                      FailureCase{"allocation2", true, 2,
                                  ".\n   *** sorry, out of memory (allocation #2)\n"
                                  "initialization failed. press a key to quit...",
                                  2},
                      FailureCase{"allocation3", true, 3,
                                  ".\n   *** sorry, out of memory (allocation #3)\n"
                                  "initialization failed. press a key to quit...",
                                  3},
                      FailureCase{"allocation4", true, 4,
                                  ".\n   *** sorry, out of memory (allocation #4)\n"
                                  "initialization failed. press a key to quit...",
                                  4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(LoadBumpMap, MissingFileIsAStartUpFailure) {
    // No relief_file is set, which is how the script makes the open fail.
    ScriptedPlatform platform;
    platform.presses.push_back({});
    TestSurface bump;
    EXPECT_THROW(load_bump_map(platform, BumpMap{bump.data()}), ProgramExit);
    EXPECT_EQ(platform.console,
              "\n   *** error, cannot open texture map resource file\n"
              "initialization failed. press a key to quit...");
    EXPECT_EQ(platform.calls.front(), "open_read_only bumpmap.dat");
}

TEST(LoadBumpMap, ReadsAtMost64000BytesAndLeavesTheRestOfAShortFile) {
    struct Case {
        std::size_t size;
        std::size_t filled;
    };
    // The sizes cover an exact fit, a file that is too long, one that is too short and an empty
    // one.
    for (const Case c : {Case{64000, 64000}, {70000, 64000}, {1000, 1000}, {0, 0}}) {
        SCOPED_TRACE(c.size);
        ScriptedPlatform platform;
        std::vector<uint8_t> file(c.size);
        // Values run from 1 to 251 and are never 0, so each byte read differs from the surface's
        // zero fill. The odd cycle length keeps the pattern from lining up with power-of-two
        // offsets.
        for (std::size_t i = 0; i < c.size; ++i)
            file[i] = static_cast<uint8_t>(1 + i % 251);
        platform.relief_file = file;
        TestSurface bump(0);
        load_bump_map(platform, BumpMap{bump.data()});
        // One read of 64000 bytes is requested whatever the file's size, and a short or empty file
        // is still closed and is no failure.
        EXPECT_EQ(platform.calls,
                  (Calls{"open_read_only bumpmap.dat", "read_bytes 7 64000", "close_file 7"}));
        for (std::size_t i = 0; i < kSurfaceBytes; ++i) {
            // The test on c.filled also guards file[i], which would run past the end of a short
            // file.
            ASSERT_EQ(bump.data()[i], i < c.filled ? file[i] : 0) << i;
        }
        EXPECT_EQ(bump.data()[kSurfaceBytes], 0);  // nothing past the surface
    }
}

TEST(StartDisplay, ClearsTheFrameBufferThenSwitchesAndUploads) {
    ScriptedPlatform platform;
    // A nonzero fill makes any byte that was not cleared stand out.
    TestSurface frame(0xEE);
    Palette palette{};
    // One marked byte shows that this palette, not a blank one, reaches the platform.
    palette[5] = 42;
    start_display(platform, FrameBuffer{frame.data()}, palette);
    // The mode comes first because a BIOS mode set loads default colours and would overwrite a
    // palette uploaded earlier. Clearing the buffer makes no platform call, so it is checked
    // separately below.
    EXPECT_EQ(platform.calls, (Calls{"set_video_mode 13h", "upload_palette"}));
    for (std::size_t i = 0; i < kSurfaceBytes; ++i)
        ASSERT_EQ(frame.data()[i], 0) << i;
    // Must be an ASSERT, since the next check dereferences the optional.
    ASSERT_TRUE(platform.uploaded_palette.has_value());
    EXPECT_EQ((*platform.uploaded_palette)[5], 42);
}

TEST(PresentBand, CopiesRowsFiveTo194Only) {
    TestSurface frame;
    fill_random(frame, 7);
    // The 0x11 fill marks the pixels the copy must leave alone: rows 0 to 4 and those from 195 on.
    std::vector<uint8_t> screen(kSurfaceBytes, 0x11);
    present_band(FrameBuffer{frame.data()}, VideoMemory{screen.data()});
    for (int row = 0; row < kSurfaceHeight; ++row) {
        const bool band = row >= 5 && row <= 194;
        for (int column = 0; column < kSurfaceWidth; ++column) {
            const int p = surface_offset(row, column);
            ASSERT_EQ(screen[p], band ? frame.data()[p] : 0x11) << row << "," << column;
        }
    }
}

TEST(ReportRate, FormatsTheRateOfOneSeries) {
    struct Case {
        const char* format;
        FrameCounter frames;
        TickCount start, end;
        const char* text;
    };
    // The rate is frames * 18.2 / ticks, so 100 frames in 91 ticks give 1820 / 91 = 20. Equal
    // start and end would mean dividing by zero; that row expects a fixed text in place of the
    // number.
    const Case cases[] = {
        {"average frames per second: %f\n", 100, 9, 100, "average frames per second: 20.000000\n"},
        {"average frames per second: %f", 100, 0, 91, "average frames per second: 20.000000"},
        // Across the counter's wrap the elapsed count stays right: 32 ticks.
        {"rate %f", 100, 0xFFFFFFF0u, 0x10u, "rate 56.875000"},
        // An end before the start is a run of nearly 2^32 ticks.
        {"rate %f", 1000, 10, 5, "rate 0.000004"},
        {"rate %f", 1, 5, 5, "rate not measurable (under one timer tick)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_rate(c.format, c.frames, c.start, c.end), c.text);
    }
    ScriptedPlatform platform;
    // The console must get the formatted text as it is, with only the newline that the format
    // itself carries.
    report_rate(platform, "average frames per second: %f\n", 100, 0, 91);
    EXPECT_EQ(platform.console, "average frames per second: 20.000000\n");
}

TEST(ShutDown, TextModeThenBlocksFreedInAllocationOrderThenPause) {
    ScriptedPlatform platform;
    BufferSet buffers{kSurfaceParagraphs, kSurfaceParagraphs, kLightMapParagraphs};
    start_three_blocks(platform, buffers);
    // The addresses are noted while the blocks are still allocated, to compare with what shut_down
    // frees.
    const std::vector<uint8_t*> allocated{buffers.block(1), buffers.block(2), buffers.block(3)};
    // Drops the start-up calls, so the transcript below holds the shut-down alone.
    platform.calls.clear();
    shut_down(platform, buffers);
    EXPECT_EQ(platform.calls, (Calls{"set_video_mode 03h", "free_block", "free_block", "free_block",
                                     "pause_ms 500"}));
    // The free_block entries in the transcript carry no address, so the order of the blocks is
    // checked here.
    EXPECT_EQ(platform.blocks_freed, allocated);
}

}  // namespace
}  // namespace relief::testing

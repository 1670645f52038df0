#include "tests/programs/program_cases.h"

#include <initializer_list>

#include "relief_one/relief_one.h"
#include "relief_three/relief_three.h"
#include "relief_two/relief_two.h"
#include "tests/relief_one/relief_one_expected_screens.h"
#include "tests/relief_three/relief_three_expected_screens.h"
#include "tests/relief_two/relief_two_expected_screens.h"
#include "tests/support/program_text.h"

namespace relief::testing {
namespace {

using Calls = std::vector<std::string>;

Calls joined(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The banner, the credit, the pause and the check for a 386, then the first dot.
Calls start_up(const char* banner) {
    return {"console_print " + std::string(banner),
            credit_call(),
            "console_print \n",
            "console_print initializing please wait",
            "pause_ms 500",
            "has_386",
            "console_put_char ."};
}

// The frames of series s of the transcript run: the key is waiting at the last one's poll.
Calls series_frames(std::size_t s, bool waits_for_retrace) {
    Calls calls;
    for (int f = 0; f < transcript_frames(s); ++f) {
        if (waits_for_retrace)
            calls.emplace_back("wait_vertical_retrace");
        calls.emplace_back(f + 1 == transcript_frames(s) ? "key_waiting yes" : "key_waiting no");
    }
    return calls;
}

}  // namespace

const std::vector<ProgramCase>& program_cases() {
    static const std::vector<ProgramCase> table{
        {.name = "ReliefOne",
         .program = relief_one,
         .binary_name = "relief-one",
         .banner = "ReliefOne - A First Attemp At Bump Mapping\n",
         .dots = 3,
         .dots_before_file = 2,
         .palette = kReliefOnePalette,
         .blocks = {4000, 4000},
         .series = {{"average frames per second: ", "\n"}},
         .presents_band = true,
         // The end tick is read before the key is consumed.
         .transcript =
             joined({start_up("ReliefOne - A First Attemp At Bump Mapping\n"),
                     {"alloc_block 4000", "alloc_block 4000", "console_put_char .",
                      "open_read_only bumpmap.dat", "read_bytes 7 64000", "close_file 7",
                      "console_put_char .", "set_video_mode 13h", "upload_palette", "read_ticks 0"},
                     series_frames(0, true),
                     {"read_ticks 91", "read_key 49", "set_video_mode 03h", "free_block",
                      "free_block", "pause_ms 500",
                      "console_print average frames per second: 0.600000\n", "read_key 27"}}),
         .expected_screens =
             [](const std::vector<uint8_t>& relief, const std::vector<int>& frames) {
                 ReliefOneExpectedScreens builder(relief);
                 std::vector<Screen> screens;
                 for (int f = 0; f < frames.at(0); ++f)
                     screens.push_back(builder.next_screen());
                 return screens;
             }},
        // The light map comes before the relief, so a missing file shows one dot more.
        {.name = "ReliefTwo",
         .program = relief_two,
         .binary_name = "relief-two",
         .banner = "ReliefTwo - A Second Attemp At Bump Mapping\n",
         .dots = 4,
         .dots_before_file = 3,
         .palette = kReliefTwoPalette,
         .blocks = {4000, 4000, 4096},
         .series = {{"average frames per second for part one: ", "\n"},
                    {"average frames per second for part two: ", ""}},
         .presents_band = true,
         // The light map, a dot, the palette and the relief, a dot, the display; between the
         // parts, part one's end tick, one key and part two's start tick.
         .transcript = joined(
             {start_up("ReliefTwo - A Second Attemp At Bump Mapping\n"),
              {"alloc_block 4000", "alloc_block 4000", "alloc_block 4096", "console_put_char .",
               "console_put_char .", "open_read_only bumpmap.dat", "read_bytes 7 64000",
               "close_file 7", "console_put_char .", "set_video_mode 13h", "upload_palette",
               "read_ticks 0"},
              series_frames(0, true),
              {"read_ticks 91", "read_key 49", "read_ticks 100"},
              series_frames(1, true),
              {"read_ticks 191", "read_key 50", "set_video_mode 03h", "free_block", "free_block",
               "free_block", "pause_ms 500",
               "console_print average frames per second for part one: 0.600000\n",
               "console_print average frames per second for part two: 0.400000", "read_key 27"}}),
         // Part one lights the relief as loaded; part two goes on along the same light path
         // and animates the relief.
         .expected_screens =
             [](const std::vector<uint8_t>& relief, const std::vector<int>& frames) {
                 ReliefTwoExpectedScreens builder(relief);
                 std::vector<Screen> screens;
                 for (std::size_t part = 0; part < frames.size(); ++part) {
                     for (int f = 0; f < frames[part]; ++f)
                         screens.push_back(builder.next_screen(part == 1));
                 }
                 return screens;
             }},
        {.name = "ReliefThree",
         .program = relief_three,
         .binary_name = "relief-three",
         .banner = "ReliefThree - A Third Attemp At Bump Mapping\n",
         .dots = 4,
         .dots_before_file = 2,
         .palette = kReliefThreePalette,
         .blocks = {4000, 4000, 4000, 4096},
         .series = {{"average frames per second: ", ""}},
         .presents_band = false,
         // No retrace wait and no copy: a frame is just the key poll. The key is consumed
         // before the end tick is read.
         .transcript =
             joined({start_up("ReliefThree - A Third Attemp At Bump Mapping\n"),
                     {"alloc_block 4000", "alloc_block 4000", "alloc_block 4000",
                      "alloc_block 4096", "console_put_char .", "open_read_only bumpmap.dat",
                      "read_bytes 7 64000", "close_file 7", "console_put_char .",
                      "console_put_char .", "set_video_mode 13h", "upload_palette", "read_ticks 0"},
                     series_frames(0, false),
                     {"read_key 49", "read_ticks 91", "set_video_mode 03h", "free_block",
                      "free_block", "free_block", "free_block", "pause_ms 500",
                      "console_print average frames per second: 0.600000", "read_key 27"}}),
         .expected_screens =
             [](const std::vector<uint8_t>& relief, const std::vector<int>& frames) {
                 ReliefThreeExpectedScreens builder(relief);
                 std::vector<Screen> screens;
                 for (int f = 0; f < frames.at(0); ++f)
                     screens.push_back(builder.next_screen());
                 return screens;
             }},
    };
    return table;
}

}  // namespace relief::testing

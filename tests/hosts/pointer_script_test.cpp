// RELIEF_POINTER: its entries, what it refuses, and the pointer it gives each frame; and the host
// that plays it back only while the program asks for the pointer.

#include "hosts/keys/pointer_script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/headless/headless_host.h"

namespace relief {
namespace {

std::vector<PointerStep> parse(const char* text) {
    std::string error;
    auto steps = parse_pointer_script(text, error);
    EXPECT_TRUE(steps.has_value()) << error;
    return steps.value_or(std::vector<PointerStep>{});
}

TEST(PointerScriptParse, ReadsPositionsAndNoneFromTheirFrames) {
    const std::vector<PointerStep> expected{
        {0, PointerPosition{160, 100}},
        {70, PointerPosition{0, 199}},
        {70, std::nullopt},
        {4000000000u, PointerPosition{319, 0}},
    };
    EXPECT_EQ(parse("160,100@0;0,199@70;none@70;319,0@4000000000"), expected);
}

TEST(PointerScriptParse, RefusesMalformedEntriesAndFramesOutOfOrder) {
    for (const char* text : {"",
                             ";",
                             "1,2@3;",
                             "1,2",
                             "1,2@",
                             "@3",
                             "1@3",
                             "1,2,3@4",
                             "320,0@0",
                             "0,200@0",
                             "-1,0@0",
                             "+1,0@0",
                             "1, 2@3",
                             "1,2@3 ",
                             "1,2@-3",
                             "none",
                             "off@3",
                             "1,2@9;1,2@8",
                             "1,2@99999999999",
                             "\x1b[2J\n1,2@3",
                             "1,2@9;\x1b]0;x\x07@8"}) {
        std::string error;
        EXPECT_FALSE(parse_pointer_script(text, error).has_value()) << "'" << text << "'";
        EXPECT_EQ(error.rfind("RELIEF_POINTER: ", 0), 0u) << error;
        // The entry is quoted escaped: the line goes to a terminal.
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](unsigned char c) {
            return c < 0x20 || c == 0x7F;
        })) << error;
    }
}

TEST(PointerScript, EachFrameGetsTheLastEntryDueByThen) {
    const auto script = parse("5,6@2;none@4;7,8@4;9,9@6");
    const std::optional<PointerPosition> by_frame[] = {
        std::nullopt,          std::nullopt,          PointerPosition{5, 6}, PointerPosition{5, 6},
        PointerPosition{7, 8}, PointerPosition{7, 8}, PointerPosition{9, 9}, PointerPosition{9, 9},
    };
    for (uint32_t frame = 0; frame < std::size(by_frame); ++frame)
        EXPECT_EQ(scripted_pointer_at(script, frame), by_frame[frame]) << "frame " << frame;
}

// The host counts frames by its key polls in graphics mode, and reports nothing until the
// program asks for the pointer and after it stops asking.
TEST(HostPointer, TheScriptPlaysOnlyWhileThePointerIsWanted) {
    HostOptions options;
    options.key_script = std::vector<ScriptedKey>{{1000}};
    options.pointer_script = parse("10,20@0;30,40@2");
    HeadlessHost host(options, FrameCapture{});
    EXPECT_EQ(host.pointer(), std::nullopt);  // not asked for
    host.want_pointer(true);
    host.set_video_mode(VideoMode::Graphics);
    EXPECT_EQ(host.pointer(), (PointerPosition{10, 20}));
    host.key_waiting();
    EXPECT_EQ(host.pointer(), (PointerPosition{10, 20}));
    host.key_waiting();
    EXPECT_EQ(host.pointer(), (PointerPosition{30, 40}));
    host.want_pointer(false);
    EXPECT_EQ(host.pointer(), std::nullopt);
    host.set_video_mode(VideoMode::Text);
}

// A host with no pointer of its own says none even when asked.
TEST(HostPointer, WithoutAScriptTheHeadlessHostHasNone) {
    HostOptions options;
    options.key_script = std::vector<ScriptedKey>{{1000}};
    HeadlessHost host(options, FrameCapture{});
    host.want_pointer(true);
    host.set_video_mode(VideoMode::Graphics);
    host.key_waiting();
    EXPECT_EQ(host.pointer(), std::nullopt);
    host.set_video_mode(VideoMode::Text);
}

}  // namespace
}  // namespace relief

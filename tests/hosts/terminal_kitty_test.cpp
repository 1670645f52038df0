// The kitty graphics frames byte for byte, their chunks, and pixels that survive the trip
// through the palette, zlib and base64; and the setting that chooses them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette.h"
#include "hosts/terminal/kitty_frame_encoder.h"
#include "hosts/terminal/terminal_graphics.h"
#include "support/vga_colour.h"

namespace relief {
namespace {

// Checks the kitty output from both ends: short inputs are compared with literal bytes, and longer
// frames are taken apart again until the original payload or pixels come back. frame_for and
// base64 wrap the writers under test, which fill a buffer the caller has sized and return the
// count used. The way back runs through commands_in, then from_base64 on the joined payloads, then
// inflated where the data went through the encoder. The last tests need no frame: they cover the
// delete text, the parsing of the setting, and the choice between kitty and blocks.
std::string frame_for(std::span<const uint8_t> payload, int width, int height,
                      const PictureFit& fit, KittyFrameStart start = KittyFrameStart::Clean) {
    std::vector<char> out(kitty_frame_capacity(payload.size()));
    const std::size_t count = write_kitty_frame(payload, width, height, fit, start, out);
    return std::string(out.data(), count);
}

std::string base64(std::string_view text) {
    // Each group of three bytes, whole or partial, takes four digits: 4 bytes give (4 + 2) / 3 * 4
    // = 8. The '?' filler is not a base64 digit, so a position the writer counts but does not fill
    // shows up in the comparison.
    std::string out((text.size() + 2) / 3 * 4, '?');
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    out.resize(write_base64({bytes, text.size()}, out.data()));
    return out;
}

// A decoder independent of the writer under test, so that a mistake in the writer is not mirrored
// here. It stops at the first '=', so padding before the end of joined chunks would cut the result
// short and fail the comparison.
std::vector<uint8_t> from_base64(std::string_view text) {
    constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const std::size_t digit = kDigits.find(c);
        EXPECT_NE(digit, std::string_view::npos) << "not base64: " << c;
        // Older bits may run off the top of the 32, which does no harm: only the lowest count bits
        // are still waiting. For "Zg==", 25 << 6 | 32 is 1632 with 12 bits held; 1632 >> 4 is 102,
        // 'f', and the 4 bits left over are dropped.
        bits = bits << 6 | static_cast<uint32_t>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// The graphics commands in a frame: the keys before ';' and the payload after it.
struct Command {
    std::string keys;
    std::string payload;
};
// Also picks up the short m=0 command that opens a frame after a cut-short one, so a caller
// counting chunks needs a clean start.
std::vector<Command> commands_in(const std::string& frame) {
    std::vector<Command> commands;
    for (auto at = frame.find("\x1b_G"); at != std::string::npos; at = frame.find("\x1b_G", at)) {
        const auto end = frame.find("\x1b\\", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a command without its end";
            break;
        }
        // The 3 skips ESC, '_' and 'G'; the terminator is left out of the body. A body without ';'
        // becomes all keys and an empty payload.
        const std::string body = frame.substr(at + 3, end - at - 3);
        const auto semicolon = body.find(';');
        commands.push_back({body.substr(0, semicolon),
                            semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
        // Steps over the two bytes of the terminator, so the next search starts after this
        // command.
        at = end + 2;
    }
    return commands;
}

std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, std::size_t expected_size) {
    // The spare byte lets a stream that is one byte too long inflate and then fail the caller's
    // comparison by its size. Anything longer fails the Z_OK check instead.
    std::vector<uint8_t> out(expected_size + 1);
    // Goes in as the room available and comes back as the number of bytes written.
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(KittyBase64, StandardVectors) {
    // RFC 4648's test vectors: every length of the last group.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string_view("\xff\xfe\x00", 3), "//4A"},  // the high digits, and a zero byte
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(base64(text), expected) << text;
}

TEST(KittyFrame, OneChunkAndWhatACutShortFrameLeftOpen) {
    // YWJj is plain "abc" in base64: write_kitty_frame sends the payload as it is given, and o=z
    // only declares it compressed. Compressing is left to KittyFrameEncoder.
    const uint8_t payload[] = {'a', 'b', 'c'};
    // Ten columns by four rows, 5 cells in and 2 down. Terminal positions count from 1 with the
    // row first, hence the cursor move to 3;6.
    const PictureFit fit{10, 4, 5, 2};
    EXPECT_EQ(frame_for(payload, 3, 2, fit),
              "\x1b[?2026h\x1b[3;6H"
              "\x1b_Ga=T,f=24,o=z,s=3,v=2,i=7086,p=1,c=10,r=4,C=1,q=2;YWJj\x1b\\"
              "\x1b[?2026l");
    // After a frame was cut short, whatever it left open is ended first.
    EXPECT_EQ(frame_for(payload, 3, 2, fit, KittyFrameStart::AfterCutShortFrame),
              "\x1b\\\x1b_Gm=0,q=2;\x1b\\"
              "\x1b[?2026h\x1b[3;6H"
              "\x1b_Ga=T,f=24,o=z,s=3,v=2,i=7086,p=1,c=10,r=4,C=1,q=2;YWJj\x1b\\"
              "\x1b[?2026l");
}

// 4096 digits carry 3072 bytes, a multiple of three, so padding can fall only in the last chunk
// and the joined chunks decode as one text. For 10000 bytes that is 13336 digits: three full
// chunks and 1048 over.
TEST(KittyFrame, ChunksBreakAtFourThousandNinetySixBase64Bytes) {
    struct Case {
        std::size_t payload_bytes;
        std::vector<std::size_t> chunk_lengths;
    };
    const Case cases[] = {
        {3071, {4096}},           // padded, still one chunk
        {3072, {4096}},           // exactly one full chunk
        {3073, {4096, 4}},        // one byte over
        {6144, {4096, 4096}},     // exactly two
        {6145, {4096, 4096, 4}},  // a middle chunk
        {10000, {4096, 4096, 4096, 1048}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload(c.payload_bytes);
        // i * 37 alone repeats every 256 bytes, and a chunk holds exactly 12 such runs, so full
        // chunks would be identical. Adding i / 256 sets them apart, and a swapped or repeated
        // chunk is caught.
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i * 37 + i / 256);
        const std::string frame = frame_for(payload, 320, 200, {100, 38, 0, 1});
        const std::vector<Command> commands = commands_in(frame);
        // Must stop the test on a mismatch, since the loop below indexes chunk_lengths by command.
        ASSERT_EQ(commands.size(), c.chunk_lengths.size()) << c.payload_bytes;
        std::string all;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const bool last = i + 1 == commands.size();
            // The full keys belong to the first command alone. A single chunk has no m key;
            // otherwise m=1 says more follows and m=0 ends the picture, with q=2 repeated on each.
            std::string keys = "a=T,f=24,o=z,s=320,v=200,i=7086,p=1,c=100,r=38,C=1,q=2";
            if (i == 0 && !last)
                keys += ",m=1";
            if (i != 0)
                keys = last ? "m=0,q=2" : "m=1,q=2";
            EXPECT_EQ(commands[i].keys, keys) << c.payload_bytes << " chunk " << i;
            EXPECT_EQ(commands[i].payload.size(), c.chunk_lengths[i])
                << c.payload_bytes << " chunk " << i;
            all += commands[i].payload;
        }
        EXPECT_EQ(from_base64(all), payload) << c.payload_bytes;
        EXPECT_TRUE(frame.starts_with("\x1b[?2026h\x1b[2;1H\x1b_G")) << c.payload_bytes;
        EXPECT_TRUE(frame.ends_with("\x1b\\\x1b[?2026l")) << c.payload_bytes;
        EXPECT_LE(frame.size(), kitty_frame_capacity(c.payload_bytes));
    }
}

// A 4 x 2 screen over four colours whose channels all differ: a swapped channel, a wrong DAC
// expansion or a transposed pixel each change the bytes.
TEST(KittyFrameEncoder, PixelsInflateBackThroughThePalette) {
    Palette palette{};
    // Six-bit DAC levels. The expected bytes fit v << 2 | v >> 4: 48 becomes 192 + 3 = 195, where
    // scaling by 255 / 63 and rounding would give 194.
    const uint8_t dac[4][3] = {{0, 0, 0}, {63, 0, 32}, {1, 2, 3}, {16, 48, 62}};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c)
            palette[static_cast<std::size_t>(3 * i + c)] = dac[i][c];
    }
    // Two rows of four, row by row: 0 1 2 3, then 3 3 1 2.
    const uint8_t screen[8] = {0, 1, 2, 3, 3, 3, 1, 2};
    const std::vector<uint8_t> expected = {
        0,  0,   0,   255, 0,   130, 4,   8, 12,  65, 195, 251,
        65, 195, 251, 65,  195, 251, 255, 0, 130, 4,  8,   12,
    };
    KittyFrameEncoder encoder(4, 2);
    const std::span<const char> frame =
        encoder.encode(screen, expand_palette(palette), {8, 3, 1, 0}, KittyFrameStart::Clean);
    const std::vector<Command> commands = commands_in(std::string(frame.begin(), frame.end()));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, "a=T,f=24,o=z,s=4,v=2,i=7086,p=1,c=8,r=3,C=1,q=2");
    const std::vector<uint8_t> stream = from_base64(commands[0].payload);
    EXPECT_EQ(stream.size(), encoder.compressed_bytes());
    EXPECT_EQ(inflated(stream, expected.size()), expected);
}

TEST(KittyFrameEncoder, AWholeScreenInChunksAndTheSameBytesEveryTime) {
    // Red equals the index, so no two indices share a colour and a wrong index cannot pass
    // unnoticed.
    std::array<Rgb, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i * 7)};
    std::vector<uint8_t> screen(320 * 200);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = static_cast<uint8_t>((i * 7) ^ (i / 320 * 13) ^ (i >> 9));
    std::vector<uint8_t> expected;
    for (const uint8_t index : screen)
        expected.insert(expected.end(), {colours[index].r, colours[index].g, colours[index].b});

    KittyFrameEncoder encoder(320, 200);
    const PictureFit fit{160, 60, 0, 0};
    const auto first = encoder.encode(screen, colours, fit, KittyFrameStart::Clean);
    // The span does not own its bytes, so the first frame is copied before the encoder is used
    // again.
    const std::string frame(first.begin(), first.end());
    const std::vector<Command> commands = commands_in(frame);
    ASSERT_GT(commands.size(), 2u);  // the noise does not deflate below two chunks
    std::string all;
    for (const Command& command : commands)
        all += command.payload;
    EXPECT_EQ(inflated(from_base64(all), expected.size()), expected);
    // The stream is reset for each frame, not continued: the same screen, the same bytes.
    const auto second = encoder.encode(screen, colours, fit, KittyFrameStart::Clean);
    EXPECT_EQ(std::string(second.begin(), second.end()), frame);
}

TEST(KittyFrame, TheDeleteNamesThePicturesImage) {
    // The leave text must delete the very image the frames show, and free its data (d=I).
    const std::string id = "i=" + std::to_string(kKittyImageId) + ",";
    // The comma at the end of id keeps it from matching a longer number that merely begins with
    // the same digits.
    EXPECT_NE(std::string_view(kKittyDeletePicture).find(id), std::string_view::npos);
    EXPECT_NE(std::string_view(kKittyDeletePicture).find("a=d,d=I,"), std::string_view::npos);
}

TEST(TerminalGraphicsSetting, TakesAutoKittyOrBlocksExactly) {
    struct Case {
        const char* value;
        std::optional<GraphicsSetting> setting;
    };
    const Case cases[] = {
        {nullptr, GraphicsSetting::Auto},
        {"", GraphicsSetting::Auto},
        {"auto", GraphicsSetting::Auto},
        {"kitty", GraphicsSetting::Kitty},
        {"blocks", GraphicsSetting::Blocks},
        {"Kitty", std::nullopt},
        {"sixel", std::nullopt},
        {"kitty ", std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by one rejected value cannot be taken for the
        // next one's.
        std::string error;
        EXPECT_EQ(parse_graphics_setting(c.value, error), c.setting) << c.value;
        // A message is written exactly when the value is refused. Case and trailing spaces count:
        // "Kitty" and "kitty " are both refused.
        EXPECT_EQ(error.empty(), c.setting.has_value()) << c.value;
    }
    std::string error;
    parse_graphics_setting("sixel", error);
    EXPECT_EQ(error, "RELIEF_TERMINAL_GRAPHICS: 'sixel' is not one of auto, kitty, blocks");
}

// The terminal is probed only under Auto and outside tmux, and only then does its answer decide.
// An explicit setting wins even in tmux, and without a probe Auto falls back to blocks.
TEST(TerminalGraphicsSetting, WhoIsAskedAndWhatIsDrawn) {
    constexpr auto kAuto = GraphicsSetting::Auto;
    constexpr auto kKittySetting = GraphicsSetting::Kitty;
    constexpr auto kBlocksSetting = GraphicsSetting::Blocks;
    constexpr auto kitty = TerminalGraphics::Kitty;
    constexpr auto blocks = TerminalGraphics::Blocks;
    const char* tmux = "/tmp/tmux-1000/default,4242,0";
    struct Case {
        GraphicsSetting setting;
        const char* tmux;
        // An input to the choice, while the next two fields are the results expected from the two
        // functions.
        bool answered_kitty;
        bool probed;
        TerminalGraphics drawn;
    };
    const Case cases[] = {
        {kAuto, nullptr, true, true, kitty},
        {kAuto, nullptr, false, true, blocks},
        {kAuto, "", true, true, kitty},  // an empty TMUX is no tmux
        {kAuto, tmux, false, false, blocks},
        {kAuto, tmux, true, false, blocks},             // not asked, so no answer counts
        {kKittySetting, nullptr, false, false, kitty},  // the user asked
        {kKittySetting, tmux, false, false, kitty},
        {kBlocksSetting, nullptr, true, false, blocks},
    };
    for (const Case& c : cases) {
        // A scoped enum has no stream output of its own, so the failure messages print its number.
        const auto setting = static_cast<int>(c.setting);
        EXPECT_EQ(probe_for_graphics(c.setting, c.tmux), c.probed)
            << setting << " " << (c.tmux ? c.tmux : "unset");
        EXPECT_EQ(choose_terminal_graphics(c.setting, c.tmux, c.answered_kitty), c.drawn)
            << setting << " " << (c.tmux ? c.tmux : "unset") << " " << c.answered_kitty;
    }
}

}  // namespace
}  // namespace relief

/*
 * Feeds made-up settings to the host option reader and checks both outcomes: the parsed options,
 * or a refusal with an error line. A small helper wraps a map as the lookup function the reader
 * asks for, so no test touches the process environment. The tests go from nothing set, through
 * accepted values, to refused ones. The last test pins down the shape of the error line itself:
 * setting name first, value quoted, control bytes escaped, length bounded.
 */
#include "hosts/contract/host_options.h"

#include <gtest/gtest.h>

#include <map>

namespace relief {
namespace {

std::optional<HostOptions> read(const std::map<std::string, std::string>& env, std::string& error) {
    return read_host_options(
        [&env](const char* name) -> const char* {
            const auto it = env.find(name);
            // Null means unset and "" means set but empty, and the two must stay apart: an unset
            // RELIEF_CAPTURE is accepted, an empty one refused.
            return it == env.end() ? nullptr : it->second.c_str();
        },
        error);
}

TEST(HostOptions, DefaultsWhenNothingIsSet) {
    std::string error;
    const auto options = read({}, error);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->display, "");
    EXPECT_FALSE(options->key_script.has_value());
    EXPECT_FALSE(options->capture_folder.has_value());
    EXPECT_FALSE(options->pace.has_value());
    EXPECT_FALSE(options->frame_fd.has_value());
}

TEST(HostOptions, ReadsThePace) {
    for (const auto& [value, pace] :
         {std::pair{"display", Pacing::Display}, std::pair{"max", Pacing::Max}}) {
        std::string error;
        const auto options = read({{"RELIEF_PACE", value}}, error);
        ASSERT_TRUE(options.has_value()) << error;
        // An empty optional never equals a value, so this also fails when the pace was left unset.
        EXPECT_EQ(options->pace, pace);
    }
}

TEST(HostOptions, ReadsEachSetting) {
    // The empty string is a legal display, although the same empty value is refused for the
    // capture folder, the frame descriptor and the pointer.
    for (const char* display : {"window", "terminal", "none", ""}) {
        std::string error;
        const auto options = read({{"RELIEF_DISPLAY", display},
                                   {"RELIEF_KEYS", "5,7x"},
                                   {"RELIEF_CAPTURE", "out"},
                                   {"RELIEF_FRAME_FD", "3"},
                                   {"RELIEF_POINTER", "1,2@3"}},
                                  error);
        ASSERT_TRUE(options.has_value()) << error;
        EXPECT_EQ(options->display, display);
        ASSERT_TRUE(options->key_script.has_value());
        // "5,7x" is two keys split at the comma. In "1,2@3" the comma parts x from y, so that is
        // one pointer entry.
        EXPECT_EQ(options->key_script->size(), 2u);
        EXPECT_EQ(options->capture_folder, std::filesystem::path("out"));
        EXPECT_EQ(options->frame_fd, 3);
        ASSERT_TRUE(options->pointer_script.has_value());
        EXPECT_EQ(options->pointer_script->size(), 1u);
    }
}

TEST(HostOptions, RefusesBadValuesNamingTheSetting) {
    // A multimap, because names repeat; a plain map would keep one value per name and drop the
    // other cases unseen. 320 is one past the last column, and 9999999999 does not fit a 32-bit
    // int.
    for (const auto& [name, value] :
         std::multimap<std::string, std::string>{{"RELIEF_KEYS", "1,,2"},
                                                 {"RELIEF_POINTER", ""},
                                                 {"RELIEF_POINTER", "320,0@0"},
                                                 {"RELIEF_CAPTURE", ""},
                                                 {"RELIEF_PACE", "vsync"},
                                                 {"RELIEF_FRAME_FD", ""},
                                                 {"RELIEF_FRAME_FD", "-1"},
                                                 {"RELIEF_FRAME_FD", "+3"},
                                                 {"RELIEF_FRAME_FD", "3 "},
                                                 {"RELIEF_FRAME_FD", "0x3"},
                                                 {"RELIEF_FRAME_FD", "9999999999"}}) {
        std::string error;
        EXPECT_FALSE(read({{name, value}}, error).has_value()) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST(HostOptions, ABadValueIsQuotedEscapedAndCutInOneShortLine) {
    // An escape sequence that would retitle the terminal, a newline, and 120 KB of it.
    const std::string hostile = "\x1b]0;owned\x07\nfast";
    // The padding comes first, so the control bytes sit at the very end, after 122880 harmless
    // ones.
    const std::string huge = std::string(120 * 1024, 'k') + hostile;
    for (const char* name : {"RELIEF_PACE", "RELIEF_FRAME_FD", "RELIEF_KEYS", "RELIEF_SIMD"}) {
        for (const std::string& value : {hostile, huge}) {
            SCOPED_TRACE(std::string(name) + " of " + std::to_string(value.size()) + " bytes");
            std::string error;
            EXPECT_FALSE(read({{name, value}}, error).has_value());
            // rfind with position 0 can match only at the start, so this is a starts-with check.
            EXPECT_EQ(error.rfind(std::string(name) + ": '", 0), 0u) << error;
            EXPECT_EQ(error.find_first_of("\x1b\x07\n"), std::string::npos) << error;
            EXPECT_LT(error.size(), 200u) << error;
        }
        std::string error;
        read({{name, hostile}}, error);
        // The short value is quoted whole: its 15 bytes become 24 characters, since each of the
        // three control bytes turns into four.
        EXPECT_NE(error.find("'\\x1b]0;owned\\x07\\x0afast'"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace relief

#include "hosts/keys/key_script.h"

#include <gtest/gtest.h>

namespace relief {
namespace {

std::vector<ScriptedKey> parse(const char* text) {
    std::string error;
    auto keys = parse_key_script(text, error);
    EXPECT_TRUE(keys.has_value()) << error;
    return keys.value_or(std::vector<ScriptedKey>{});
}

TEST(KeyScriptParse, AcceptsCountsAndExtendedKeys) {
    const auto keys = parse("0,120x,4000000000");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].polls, 0u);
    EXPECT_FALSE(keys[0].extended);
    EXPECT_EQ(keys[1].polls, 120u);
    EXPECT_TRUE(keys[1].extended);
    EXPECT_EQ(keys[2].polls, 4000000000u);
}

TEST(KeyScriptParse, RefusesMalformedLists) {
    for (const char* text : {"", ",", "1,", ",1", "x", "1xx", "-1", "+1", "1 ", " 1", "1;2", "12a",
                             "99999999999", ":v", "1:", "1:vv", "1x:v", "1:\x7f", "1:\t"}) {
        std::string error;
        EXPECT_FALSE(parse_key_script(text, error).has_value()) << "'" << text << "'";
        EXPECT_NE(error.find("RELIEF_KEYS"), std::string::npos);
    }
}

// Polls answered before each key: N polls say no, the next says yes.
TEST(KeyScript, KeyBecomesWaitingAfterNPollsSinceThePreviousKey) {
    KeyScript keys(parse("2,0,1"));
    EXPECT_FALSE(keys.waiting());
    EXPECT_FALSE(keys.waiting());
    EXPECT_TRUE(keys.waiting());
    EXPECT_TRUE(keys.waiting());  // asking again consumes nothing
    EXPECT_EQ(keys.read(), 13);
    EXPECT_TRUE(keys.waiting());  // 0: waiting at once
    EXPECT_EQ(keys.read(), 13);
    EXPECT_FALSE(keys.waiting());
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 13);
}

TEST(KeyScript, ExtendedKeyIsZeroThenItsScanCodeWhichCountsAsWaiting) {
    KeyScript keys(parse("1x,1"));
    EXPECT_FALSE(keys.waiting());
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 0);
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 0x48);
    EXPECT_FALSE(keys.waiting());  // the next entry counts from here
    EXPECT_TRUE(keys.waiting());
}

// N:c types the character, space and the colon included; x after the colon is the letter.
TEST(KeyScript, CharacterEntriesTypeTheirCharacter) {
    KeyScript keys(parse("0:v,1: ,0:x,0::,2"));
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 'v');
    EXPECT_FALSE(keys.waiting());
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), ' ');
    EXPECT_EQ(keys.read(), 'x');
    EXPECT_TRUE(keys.waiting());  // not an extended key: no scan code follows
    EXPECT_EQ(keys.read(), ':');
    EXPECT_FALSE(keys.waiting());
    EXPECT_FALSE(keys.waiting());
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 13);
}

TEST(KeyScript, ReadBeforeTheKeyIsDueDeliversItAndUsedUpListNeverBlocks) {
    KeyScript keys(parse("1000"));
    EXPECT_EQ(keys.read(), 13);
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(keys.read(), 13);
    EXPECT_EQ(keys.read(), 13);
}

}  // namespace
}  // namespace relief

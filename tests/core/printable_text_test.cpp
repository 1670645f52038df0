// Text from outside in a one-line message: control bytes escaped, cut to about 80 characters.

#include "core/printable_text.h"

#include <gtest/gtest.h>

namespace relief {
namespace {

// A backslash is doubled so that one in the text cannot be taken for the start of an escape. The
// limit counts printed characters: after 78 letters an escape of four would end at 82, so it is
// dropped whole.
TEST(PrintableText, ControlBytesAreEscapedAndLongTextIsCut) {
    struct Case {
        const char* name;
        std::string text;
        std::string printable;
    };
    const Case cases[] = {
        {"plain", "fast", "fast"},
        {"escape sequence", "\x1b[2Jx", "\\x1b[2Jx"},
        {"newline and tab", "a\nb\tc", "a\\x0ab\\x09c"},
        {"DEL and a backslash", "\x7f\\", "\\x7f\\\\"},
        {"bytes of UTF-8 kept", "gr\xc3\xbcn", "gr\xc3\xbcn"},
        {"80 characters kept whole", std::string(80, 'a'), std::string(80, 'a')},
        {"81 cut", std::string(81, 'a'), std::string(80, 'a') + "..."},
        {"an escape not cut in two", std::string(78, 'a') + "\x01", std::string(78, 'a') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printable_text(c.text), c.printable) << c.name;
    // The quoted form must also escape the quote character itself, or the text would seem to end
    // early.
    EXPECT_EQ(quoted_text("it's\n"), "'it\\'s\\x0a'");
    // The 80 kept characters, three dots and two quotes make 85, however long the input is.
    EXPECT_EQ(quoted_text(std::string(120 * 1024, 'x')).size(), 80u + 3 + 2);
}

}  // namespace
}  // namespace relief

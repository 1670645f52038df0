// The terminal's answers to the start-up queries, as terminals really send them, mixed with
// keys typed meanwhile; and the wait for them on a descriptor that answers late or never.

#include "hosts/terminal/terminal_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "hosts/terminal/terminal_graphics.h"
#include "tests/support/stepping_clock.h"

namespace relief {
namespace {

TerminalAnswerParser parsed(const std::string& bytes) {
    TerminalAnswerParser parser;
    for (const char c : bytes)
        parser.feed(static_cast<uint8_t>(c));
    return parser;
}

constexpr char kAttributes[] = "\x1b[?62;22c";

TEST(TerminalAnswerParser, AnswersOfRealTerminals) {
    struct Case {
        const char* name;
        std::string bytes;
        bool true_colour;
        bool kitty;
    };
    const Case cases[] = {
        {"24-bit, colon form with colour space", "\x1bP1$r0;48:2::1:2:3m\x1b\\", true, false},
        {"24-bit, semicolon form", "\x1bP1$r48;2;1;2;3m\x1b\\", true, false},
        {"24-bit, colon form", "\x1bP1$r48:2:1:2:3m\x1b\\", true, false},
        {"256 colours: the nearest entry comes back", "\x1bP1$r0;48;5;16m\x1b\\", false, false},
        {"another colour comes back", "\x1bP1$r48;2;1;2;30m\x1b\\", false, false},
        {"the request is refused", "\x1bP0$r\x1b\\", false, false},
        {"only the attributes", "", false, false},
        {"graphics", "\x1b_Gi=31;OK\x1b\\\x1bP1$r48:2:1:2:3m\x1b\\", true, true},
        {"graphics refused", "\x1b_Gi=31;EINVAL:bad format\x1b\\", false, false},
    };
    for (const Case& c : cases) {
        const TerminalAnswerParser parser = parsed(c.bytes + kAttributes);
        EXPECT_TRUE(parser.done()) << c.name;
        EXPECT_EQ(parser.answers().true_colour, c.true_colour) << c.name;
        EXPECT_EQ(parser.answers().kitty_graphics, c.kitty) << c.name;
        EXPECT_EQ(parser.typed(), "") << c.name;
    }
}

// DECRPM of mode 1016: mouse reports in pixels where the terminal has the mode.
TEST(TerminalAnswerParser, WhetherMouseReportsCanComeInPixels) {
    const std::pair<std::string, bool> cases[] = {
        {"\x1b[?1016;2$y", true},  {"\x1b[?1016;1$y", true},  {"\x1b[?1016;3$y", true},
        {"\x1b[?1016;0$y", false}, {"\x1b[?1016;4$y", false}, {"", false},
    };
    for (const auto& [answer, pixels] : cases) {
        const TerminalAnswerParser parser = parsed(answer + kAttributes);
        EXPECT_TRUE(parser.done()) << answer;
        EXPECT_EQ(parser.answers().pixel_mouse, pixels) << answer;
        EXPECT_EQ(parser.typed(), "") << answer;
    }
}

TEST(TerminalAnswerParser, KeysTypedMeanwhileAreKeptInOrder) {
    // A letter, an arrow key, Alt+x and a lone Esc around the answers.
    const TerminalAnswerParser parser =
        parsed("a\x1b[A\x1bP1$r48:2:1:2:3m\x1b\\\x1bx\x1b\x1b[B" + std::string(kAttributes));
    EXPECT_TRUE(parser.done());
    EXPECT_TRUE(parser.answers().true_colour);
    EXPECT_EQ(parser.typed(), "a\x1b[A\x1bx\x1b\x1b[B");
    // A key cut short when the time ran out is kept as far as it came.
    EXPECT_EQ(parsed("b\x1b[1;").typed(), "b\x1b[1;");
    EXPECT_FALSE(parsed("b\x1b[1;").done());
}

// A terminal that floods garbage: a string or a control sequence that never ends, or bytes
// that are no sequence at all, cost a bounded amount of memory, and the real answers after a
// sequence that outgrew every answer are still read. The overlong sequence is given back as no
// keys: it was never typed.
TEST(TerminalAnswerParser, GarbageIsBoundedAndTheAnswersAfterItAreRead) {
    const std::string megabyte(std::size_t{1} << 20, '4');
    const std::string answers = "\x1bP1$r48:2:1:2:3m\x1b\\" + std::string(kAttributes);
    struct Case {
        const char* name;
        std::string bytes;
        bool true_colour;
        std::size_t typed;
    };
    const Case cases[] = {
        {"a string", "\x1bP1$r" + megabyte + "\x1b\\" + answers, true, 0},
        {"the 24-bit colour named at the end of an overlong answer",
         "\x1bP1$r" + megabyte + "48:2:1:2:3m\x1b\\" + kAttributes, false, 0},
        {"a control sequence", "\x1b[" + megabyte + "m" + answers, true, 0},
        {"text", megabyte + answers, true, kMaxTypedBytes},
    };
    for (const Case& c : cases) {
        const TerminalAnswerParser parser = parsed(c.bytes);
        EXPECT_TRUE(parser.done()) << c.name;
        EXPECT_EQ(parser.answers().true_colour, c.true_colour) << c.name;
        EXPECT_EQ(parser.typed().size(), c.typed) << c.name;
    }
    // Still going when the time runs out.
    for (const char* start : {"\x1b_G", "\x1b["})
        EXPECT_EQ(parsed(start + megabyte).typed(), "") << start;
}

TEST(TerminalQueries, AttributesLastAndGraphicsOnlyWhenAsked) {
    const std::string plain = terminal_queries(false);
    const std::string with_graphics = terminal_queries(true);
    EXPECT_EQ(plain, "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[?1016$p\x1b[c");
    EXPECT_TRUE(with_graphics.ends_with("\x1b\\\x1b[?1016$p\x1b[c"));
    EXPECT_NE(with_graphics.find("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"), std::string::npos);
}

// The terminal is a pipe. The clock stands still and, the outside stalled, a wait for the
// terminal ends at once when nothing is ready: what was sent beforehand is all that comes, and
// the outcome does not hang on how busy the machine is.
class AskTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(answers), 0);
        sink = ::open("/dev/null", O_WRONLY);
        ASSERT_GE(sink, 0);
        clock.stall_outside(true);
    }
    void TearDown() override {
        ::close(answers[0]);
        ::close(answers[1]);
        ::close(sink);
    }
    void terminal_sends(const std::string& bytes) {
        ASSERT_EQ(::write(answers[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    int answers[2] = {-1, -1};
    int sink = -1;
    testing::SteppingClock clock;
};

TEST_F(AskTerminal, ReadsNoBytePastTheLastAnswer) {
    terminal_sends("\x1bP1$r48:2:1:2:3m\x1b\\" + std::string(kAttributes) + "q\r");
    const TerminalAnswers got =
        ask_terminal(answers[0], sink, terminal_queries(false), std::chrono::seconds(5), clock);
    EXPECT_TRUE(got.answered);
    EXPECT_TRUE(got.true_colour);
    char rest[8] = {};
    ASSERT_EQ(::read(answers[0], rest, sizeof rest), 2);
    EXPECT_EQ(std::string(rest, 2), "q\r");
}

// The graphics query as it goes out, against what terminals answer to it: a kitty terminal
// says OK before its attributes, one that parses the query but cannot show it answers an
// error, and most answer nothing but their attributes.
TEST_F(AskTerminal, TheGraphicsQueryAndItsAnswers) {
    struct Case {
        const char* name;
        std::string answer;
        bool kitty;
    };
    const Case cases[] = {
        {"kitty OK", "\x1b_Gi=31;OK\x1b\\", true},
        {"kitty error", "\x1b_Gi=31;ENOTSUPPORTED:no graphics here\x1b\\", false},
        {"no graphics answer", "", false},
        {"an answer for another image", "\x1b_Gi=3;OK\x1b\\", false},
    };
    for (const Case& c : cases) {
        terminal_sends(c.answer + kAttributes + "k");
        const TerminalAnswers got =
            ask_terminal(answers[0], sink, terminal_queries(true), std::chrono::seconds(5), clock);
        EXPECT_TRUE(got.answered) << c.name;
        EXPECT_EQ(got.kitty_graphics, c.kitty) << c.name;
        char rest = 0;
        ASSERT_EQ(::read(answers[0], &rest, 1), 1) << c.name;  // the key after the answers
        EXPECT_EQ(rest, 'k') << c.name;
    }
}

// Inside tmux the graphics query is not sent at all: tmux would neither answer it nor pass it
// on, and a terminal outside may show what tmux lets through of it.
TEST(TerminalQueries, NoGraphicsQueryInsideTmux) {
    const char* tmux = "/tmp/tmux-1000/default,4242,0";
    const std::string inside = terminal_queries(probe_for_graphics(GraphicsSetting::Auto, tmux));
    const std::string outside =
        terminal_queries(probe_for_graphics(GraphicsSetting::Auto, nullptr));
    EXPECT_EQ(inside.find("\x1b_G"), std::string::npos);
    EXPECT_NE(outside.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(terminal_queries(probe_for_graphics(GraphicsSetting::Blocks, nullptr)), inside);
}

// A terminal that falls silent before its attributes is given up on when the deadline comes,
// which a stalled outside brings at once; the answer that did come is kept.
TEST_F(AskTerminal, ASilentTerminalIsGivenUpOnAtTheTimeOut) {
    terminal_sends("\x1bP1$r48:2:1:2:3m\x1b\\");  // no attributes follow
    const TerminalAnswers got = ask_terminal(answers[0], sink, terminal_queries(false),
                                             std::chrono::milliseconds(100), clock);
    EXPECT_FALSE(got.answered);
    EXPECT_TRUE(got.true_colour);
}

// Before the deadline on the clock the answers are waited for, however long they take in real
// time: here the clock stands still, so the attributes sent well after 100 ms of real time are
// still taken.
TEST_F(AskTerminal, TheDeadlineIsTheClocks) {
    clock.stall_outside(false);
    std::thread late_terminal([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        terminal_sends(kAttributes);
    });
    const TerminalAnswers got = ask_terminal(answers[0], sink, terminal_queries(false),
                                             std::chrono::milliseconds(100), clock);
    late_terminal.join();
    EXPECT_TRUE(got.answered);
}

}  // namespace
}  // namespace relief

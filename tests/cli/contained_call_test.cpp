// Work in a child held to a budget: its reply comes back whole, and work that loops, takes too
// much memory or crashes costs its budget and one reason, never relief.

#include "cli/import/contained_call.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <memory>

#include "support/address_sanitizer.h"

namespace relief::cli {
namespace {

TEST(ContainedCall, TheWorksReplyComesBackWhole) {
    std::vector<uint8_t> expected(70000);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<uint8_t>(i * 7);
    const ContainedReply answer = call_contained([&] { return expected; }, {64u << 20, 5});
    EXPECT_TRUE(answer.completed) << answer.failure;
    EXPECT_EQ(answer.reply, expected);
}

TEST(ContainedCall, WorkBeyondItsBudgetOrCrashingEndsWithItsReason) {
    volatile bool forever = true;
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> work;
        const char* reason;
    };
    const Case cases[] = {
        {"loops",
         [&] {
             while (forever) {
             }
             return std::vector<uint8_t>{};
         },
         "used up its 1 s of processor time"},
        {"crashes",
         [] {
             ::raise(SIGSEGV);
             return std::vector<uint8_t>{};
         },
         "ended by Segmentation fault"},
        {"throws", []() -> std::vector<uint8_t> { throw std::runtime_error("no"); },
         "ended with status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContainedReply answer = call_contained(c.work, {64u << 20, 1});
        EXPECT_FALSE(answer.completed);
        EXPECT_TRUE(answer.reply.empty());
        EXPECT_NE(answer.failure.find(c.reason), std::string::npos) << answer.failure;
    }
}

TEST(ContainedCall, AllocatingPastItsMemoryIsRefusedNotTaken) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory counts as data: no memory limit there";
    }
    const ContainedReply answer = call_contained(
        [] {
            // Touched, so that it would be taken for real without the limit.
            auto block = std::make_unique<uint8_t[]>(std::size_t{512} << 20);
            std::memset(block.get(), 1, std::size_t{512} << 20);
            return std::vector<uint8_t>{block[12345]};
        },
        {64u << 20, 5});
    EXPECT_FALSE(answer.completed);
    EXPECT_NE(answer.failure.find("needs more than its 64 MiB of memory"), std::string::npos)
        << answer.failure;
}

}  // namespace
}  // namespace relief::cli

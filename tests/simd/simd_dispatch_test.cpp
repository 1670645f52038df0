// Choosing the kernels' path: the list of paths, RELIEF_SIMD values, forcing a path, and the
// processor check beside Highway's own. A probe compiled once per target tells which target's
// form a call through a table of forms reached.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tests/simd/simd_dispatch_test.cpp"

#include "core/simd_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "core/processor_simd_targets.h"
#include "core/simd_table.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace relief::HWY_NAMESPACE {

int64_t target_of_this_form() {
    return HWY_TARGET;
}

}  // namespace relief::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace relief {

RELIEF_SIMD_TABLE(target_of_this_form);

namespace {

std::string upper_case(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(SimdDispatch, PathsAreDistinctWithThePlainFormsLast) {
    const std::vector<SimdTarget>& paths = available_simd_targets();
    ASSERT_FALSE(paths.empty());
    EXPECT_TRUE(paths.back().is_scalar());
    EXPECT_EQ(paths.back().name, "scalar");
    std::set<std::string> names;
    for (const SimdTarget& path : paths) {
        EXPECT_TRUE(names.insert(path.name).second) << path.name;
        EXPECT_EQ(path.name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    }
    // Only the last is the plain form, and every vector path is one compiled target.
    const std::vector<SimdTarget> compiled = compiled_simd_targets();
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        EXPECT_FALSE(paths[i].is_scalar());
        EXPECT_NE(std::find(compiled.begin(), compiled.end(), paths[i]), compiled.end());
        EXPECT_EQ(paths[i].bits & (paths[i].bits - 1), 0) << paths[i].name;
    }
}

TEST(SimdDispatch, EveryPathIsNamedInAnyCase) {
    for (const SimdTarget& path : available_simd_targets()) {
        for (const std::string& value : {path.name, upper_case(path.name)}) {
            std::string error;
            const auto parsed = parse_simd_target(value, error);
            ASSERT_TRUE(parsed.has_value()) << value << ": " << error;
            EXPECT_EQ(*parsed, path);
        }
    }
}

TEST(SimdDispatch, UnknownNamesAreRefusedWithTheChoices) {
    for (const char* value : {"mmx", "", "avx 2", "scalar2", "auto"}) {
        std::string error;
        EXPECT_FALSE(parse_simd_target(value, error).has_value()) << value;
        EXPECT_EQ(error.rfind("RELIEF_SIMD: '", 0), 0u) << error;
        EXPECT_NE(error.find("scalar"), std::string::npos) << error;
        EXPECT_NE(error.find(available_simd_targets().front().name), std::string::npos) << error;
    }
}

TEST(SimdDispatch, ATargetThisProcessorLacksIsRefused) {
    const std::vector<SimdTarget>& paths = available_simd_targets();
    int lacking = 0;
    for (const SimdTarget& target : compiled_simd_targets()) {
        if (std::find(paths.begin(), paths.end(), target) != paths.end())
            continue;
        ++lacking;
        std::string error;
        EXPECT_FALSE(parse_simd_target(target.name, error).has_value()) << target.name;
        EXPECT_NE(error.find("lacks '" + target.name + "'"), std::string::npos) << error;
    }
    if (lacking == 0)
        GTEST_SKIP() << "this processor has every target the build holds";
}

TEST(SimdDispatch, ForcingAPathAndGoingBack) {
    const SimdTarget before = active_simd_target();
    for (const SimdTarget& path : available_simd_targets()) {
        use_simd_target(path);
        EXPECT_EQ(active_simd_target(), path);
        EXPECT_EQ(simd_scalar_forced(), path.is_scalar());
        // A call through a table of forms reaches this target's form (with one target
        // compiled, the wasm build, the static one is the only path).
        if (!path.is_scalar()) {
            EXPECT_EQ(RELIEF_SIMD_CALL(target_of_this_form)(), path.bits) << path.name;
        }
    }
    use_simd_target(before);
    EXPECT_EQ(active_simd_target(), before);
}

// The project's processor check never offers a target Highway's own check refuses, and offers
// every compiled one Highway's offers but AVX3_DL, for which it also asks for the AVX-VNNI that
// the target's code is compiled with. (The C library's GLIBC_TUNABLES can hide instruction sets
// from the project's check, and not from Highway's: the test is for runs without them.)
TEST(SimdDispatch, TheProcessorCheckAgreesWithHighways) {
    constexpr int64_t kCompiled = HWY_TARGETS;
    const int64_t ours = processor_simd_targets() & kCompiled;
    const int64_t highways = HWY_SUPPORTED_TARGETS & kCompiled;
    EXPECT_EQ(ours & ~highways, 0) << std::hex << ours << " against " << highways;
    EXPECT_EQ(highways & ~ours & ~int64_t{HWY_AVX3_DL}, 0)
        << std::hex << ours << " against " << highways;
}

}  // namespace
}  // namespace relief
#endif  // HWY_ONCE

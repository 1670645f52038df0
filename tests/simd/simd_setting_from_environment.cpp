// Linked into a test executable, makes it honour RELIEF_SIMD as the programs do, so the same
// tests can run again on the plain scalar forms (RELIEF_SIMD=scalar) or on one named target.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/simd_dispatch.h"

namespace relief::testing {
namespace {

const bool kSimdSettingApplied = [] {
    const char* value = std::getenv("RELIEF_SIMD");
    if (value == nullptr || *value == '\0')
        return false;
    std::string error;
    const std::optional<SimdTarget> target = parse_simd_target(value, error);
    if (!target) {
        std::fprintf(stderr, "relief tests: %s\n", error.c_str());
        std::exit(2);
    }
    use_simd_target(*target);
    return true;
}();

}  // namespace
}  // namespace relief::testing

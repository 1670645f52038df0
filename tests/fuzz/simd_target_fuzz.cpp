// RELIEF_SIMD values: a name this processor can run comes back as that target, in any case;
// anything else is refused with a reason.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/simd_dispatch.h"
#include "tests/fuzz/fuzz_check.h"

using namespace relief;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto target = parse_simd_target(value, error);
    if (!target) {
        FUZZ_CHECK(error.rfind("RELIEF_SIMD: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(target->name.size() == value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        FUZZ_CHECK(target->name[i] == std::tolower(static_cast<unsigned char>(value[i])));
    }
    bool available = false;
    for (const SimdTarget& t : available_simd_targets())
        available = available || t == *target;
    FUZZ_CHECK(available);
    return 0;
}

#pragma once
// Which path the fast kernels take: the widest vector unit this processor has, a narrower one
// asked for by name, or the plain scalar forms that every fast form is tested against.
//
// The choice is process-wide, like the processor it describes. Each kernel's public function
// asks simd_scalar_forced() once per call and then runs its plain form or its vector form, the
// active target's entry in the kernel's table of per-target forms (core/simd_table.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relief {

struct SimdTarget {
    int64_t bits = 0;             // one Highway target bit, or 0 for the plain scalar forms
    std::string name = "scalar";  // lower case: "scalar", "avx2", "sse4", "neon", ...

    bool is_scalar() const { return bits == 0; }
    bool operator==(const SimdTarget&) const = default;
};

// The paths this build can run on this processor, widest first, the plain scalar forms last.
const std::vector<SimdTarget>& available_simd_targets();

// The vector targets this build holds code for, whether or not this processor has them.
std::vector<SimdTarget> compiled_simd_targets();

// The path a RELIEF_SIMD value names ("scalar" or a target name, in any case); nullopt and a
// reason in error when the name is unknown or this processor lacks the target.
std::optional<SimdTarget> parse_simd_target(std::string_view value, std::string& error);

// Makes every kernel take target's path from now on; target comes from available_simd_targets.
void use_simd_target(const SimdTarget& target);

// The path in use: the widest available until use_simd_target says otherwise.
const SimdTarget& active_simd_target();

// True when the kernels must run their plain scalar forms.
bool simd_scalar_forced();

// Whether the path in use may run code written for AVX2: a vector target of AVX2 or wider (x86
// only). Code with an AVX2 form of its own beside the kernels' tables (the window's scaling) asks
// this, so the one choice (RELIEF_SIMD) holds for it too.
bool simd_path_takes_avx2();

// The active target's slot in a kernel's table of forms (core/simd_table.h).
std::size_t active_simd_table_slot();

}  // namespace relief

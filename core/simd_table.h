#pragma once
// The per-target forms of a kernel and the call to the form of the target in use, in place of
// Highway's HWY_EXPORT and HWY_DYNAMIC_DISPATCH: those reach the choice through Highway's shared
// library, which a run would then have to load. The table holds the same entries in the same
// order as Highway's (its target list, then its fallback), without its first entry, the one that
// asks the library to choose; the project chooses (core/simd_dispatch.h). For a file compiled
// once per target through hwy/foreach_target.h, after hwy/highway.h:
//
//     #if HWY_ONCE
//     RELIEF_SIMD_TABLE(my_kernel_lanes);
//     void my_kernel_simd(...) { RELIEF_SIMD_CALL(my_kernel_lanes)(...); }
//     #endif

#include <cstddef>

#include "core/simd_dispatch.h"
#include "hwy/targets.h"

#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
// One target compiled (the wasm build): one entry, and the compiler calls it directly.
#define RELIEF_SIMD_TABLE(FUNC)                 \
    static decltype(&HWY_STATIC_DISPATCH(FUNC)) \
        const relief_simd_table_##FUNC[1] = {&HWY_STATIC_DISPATCH(FUNC)}
#define RELIEF_SIMD_CALL(FUNC) (*relief_simd_table_##FUNC[0])
#else
#define RELIEF_SIMD_TABLE(FUNC)                                                                   \
    static decltype(&HWY_STATIC_DISPATCH(FUNC))                                                   \
        const relief_simd_table_##FUNC[::relief::kSimdTableSize] = {HWY_CHOOSE_TARGET_LIST(FUNC), \
                                                                    HWY_CHOOSE_FALLBACK(FUNC)}
#define RELIEF_SIMD_CALL(FUNC) (*relief_simd_table_##FUNC[::relief::active_simd_table_slot()])
#endif

namespace relief {

// A table's entries: one per target Highway can dispatch to on this architecture, then the
// fallback.
inline constexpr std::size_t kSimdTableSize = HWY_MAX_DYNAMIC_TARGETS + 1;

// The slot of target (one target bit, or 0 for the plain forms) in such a table: Highway's list
// holds its dispatched bits from the lowest up, and the plain forms and the targets below that
// range take the fallback's slot.
constexpr std::size_t simd_table_slot(int64_t target) {
    constexpr int kLowestBit = HWY_HIGHEST_TARGET_BIT + 1 - HWY_MAX_DYNAMIC_TARGETS;
    for (std::size_t slot = 0; slot + 1 < kSimdTableSize; ++slot) {
        if (target == int64_t{1} << (kLowestBit + static_cast<int>(slot)))
            return slot;
    }
    return kSimdTableSize - 1;
}

}  // namespace relief

/*
 * Keeps the one process-wide choice of kernel path. The targets compiled in are filtered by what
 * the processor supports, and the plain scalar entry is appended; that list is built once and then
 * shared. The first query of the state picks the list's front entry, and use_simd_target replaces
 * it later. parse_simd_target only looks a name up: the caller must pass its result to
 * use_simd_target for it to take effect.
 */
#include "core/simd_dispatch.h"

#include <cctype>

#include "core/printable_text.h"
#include "core/processor_simd_targets.h"
#include "core/simd_table.h"
#include "hwy/targets.h"

namespace relief {

namespace {

std::string lower_case(std::string_view text) {
    std::string lowered(text);
    // tolower is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Highway's one-lane scalar target, its fallback for processors without a vector unit it
// knows, is left out: there the plain forms are the better path, and "scalar" always means them.
constexpr int64_t kCompiledTargets = HWY_TARGETS & ~int64_t{HWY_SCALAR};

SimdTarget target_from_bit(int64_t bit) {
    return SimdTarget{bit, lower_case(hwy::TargetName(bit))};
}

std::string joined_names(const std::vector<SimdTarget>& targets) {
    std::string names;
    for (const SimdTarget& target : targets) {
        if (!names.empty())
            names += ", ";
        names += target.name;
    }
    return names;
}

// The flag and the slot are derived from active. Change them through use(), which sets the three
// together, or a kernel could run a form other than the one reported.
struct DispatchState {
    SimdTarget active;
    bool scalar_forced = false;
    std::size_t table_slot = 0;

    void use(const SimdTarget& target) {
        active = target;
        scalar_forced = target.is_scalar();
        table_slot = simd_table_slot(target.bits);
    }
};

DispatchState& dispatch_state() {
    static DispatchState state = [] {
        DispatchState widest;
        // front() is valid even when no vector target matches, because the list ends with the
        // scalar entry.
        widest.use(available_simd_targets().front());
        return widest;
    }();
    return state;
}

}  // namespace

std::vector<SimdTarget> compiled_simd_targets() {
    std::vector<SimdTarget> targets;
    // Lower bits are wider targets in Highway's numbering.
    for (int64_t rest = kCompiledTargets; rest != 0; rest &= rest - 1) {
        // rest & -rest isolates the lowest set bit and the loop step clears it: binary 1010 yields
        // 0010, then 1000, so the widest target comes first.
        targets.push_back(target_from_bit(rest & -rest));
    }
    return targets;
}

const std::vector<SimdTarget>& available_simd_targets() {
    static const std::vector<SimdTarget> targets = [] {
        const int64_t supported = processor_simd_targets();
        std::vector<SimdTarget> list;
        for (const SimdTarget& target : compiled_simd_targets()) {
            if ((supported & target.bits) != 0)
                list.push_back(target);
        }
        // A default SimdTarget has bits 0 and the name "scalar", so that name can be parsed like
        // the others.
        list.push_back(SimdTarget{});
        return list;
    }();
    return targets;
}

std::optional<SimdTarget> parse_simd_target(std::string_view value, std::string& error) {
    const std::string name = lower_case(value);
    // The usable targets are searched first, so a match in the compiled list below can only be a
    // target this processor lacks.
    for (const SimdTarget& target : available_simd_targets()) {
        if (target.name == name)
            return target;
    }
    const std::vector<SimdTarget> compiled = compiled_simd_targets();
    for (const SimdTarget& target : compiled) {
        if (target.name == name) {
            error = "RELIEF_SIMD: this processor lacks '" + name + "'; it has " +
                    joined_names(available_simd_targets());
            return std::nullopt;
        }
    }
    error =
        "RELIEF_SIMD: " + quoted_text(value) + " is not one of scalar, " + joined_names(compiled);
    return std::nullopt;
}

void use_simd_target(const SimdTarget& target) {
    dispatch_state().use(target);
}

const SimdTarget& active_simd_target() {
    return dispatch_state().active;
}

bool simd_scalar_forced() {
    return dispatch_state().scalar_forced;
}

bool simd_path_takes_avx2() {
#if HWY_ARCH_X86
    const int64_t bits = active_simd_target().bits;
    // Lower bits are wider targets in Highway's numbering.
    return bits != 0 && bits <= HWY_AVX2;
#else
    return false;
#endif
}

std::size_t active_simd_table_slot() {
    return dispatch_state().table_slot;
}

}  // namespace relief

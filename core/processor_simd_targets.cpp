#include "core/processor_simd_targets.h"

#include "hwy/detect_targets.h"

#if HWY_ARCH_X86 && HWY_HAVE_RUNTIME_DISPATCH
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64 && HWY_HAVE_RUNTIME_DISPATCH
#include <asm/hwcap.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

namespace relief {

namespace {

// What every build can run: the fallbacks, and whatever its own compiler flags already assume.
constexpr int64_t kAlwaysRunnable = HWY_EMU128 | HWY_SCALAR | HWY_STATIC_TARGET;

#if HWY_ARCH_X86 && HWY_HAVE_RUNTIME_DISPATCH

// One bit per instruction set a target's code is compiled with (its HWY_TARGET_STR).
enum Feature : uint64_t {
    kSse2 = 1 << 0,
    kSse3 = 1 << 1,
    kSsse3 = 1 << 2,
    kSse41 = 1 << 3,
    kSse42 = 1 << 4,
    kPclmul = 1 << 5,
    kAes = 1 << 6,
    kAvx = 1 << 7,
    kAvx2 = 1 << 8,
    kBmi = 1 << 9,
    kBmi2 = 1 << 10,
    kFma = 1 << 11,
    kF16c = 1 << 12,
    kLzcnt = 1 << 13,
    kAvx512F = 1 << 14,
    kAvx512Vl = 1 << 15,
    kAvx512Dq = 1 << 16,
    kAvx512Bw = 1 << 17,
    kAvx512Vbmi = 1 << 18,
    kAvx512Vbmi2 = 1 << 19,
    kAvx512Vnni = 1 << 20,
    kAvx512Bitalg = 1 << 21,
    kAvx512Vpopcntdq = 1 << 22,
    kVpclmulqdq = 1 << 23,
    kVaes = 1 << 24,
    kAvxVnni = 1 << 25,
    // The system saves the vector registers on a task switch (XCR0), so they may be used.
    kYmmSaved = 1 << 26,
    kZmmSaved = 1 << 27,
};

constexpr uint64_t kNeedsSsse3 = kSse2 | kSse3 | kSsse3;
constexpr uint64_t kNeedsSse4 = kNeedsSsse3 | kSse41 | kSse42 | kPclmul | kAes;
// Highway asks for LZCNT with AVX2 too; every processor with AVX2 has it.
constexpr uint64_t kNeedsAvx2 =
    kNeedsSse4 | kAvx | kAvx2 | kBmi | kBmi2 | kFma | kF16c | kLzcnt | kYmmSaved;
constexpr uint64_t kNeedsAvx3 =
    kNeedsAvx2 | kAvx512F | kAvx512Vl | kAvx512Dq | kAvx512Bw | kZmmSaved;
// Its target string names the VEX-coded AVX-VNNI as well as the EVEX one.
constexpr uint64_t kNeedsAvx3Dl = kNeedsAvx3 | kAvx512Vbmi | kAvx512Vbmi2 | kAvx512Vnni |
                                  kAvx512Bitalg | kAvx512Vpopcntdq | kVpclmulqdq | kVaes | kAvxVnni;

uint64_t bit_if(uint32_t reg, int index, uint64_t feature) {
    return ((reg >> index) & 1u) != 0 ? feature : 0;
}

uint32_t extended_control_register_0() {
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

uint64_t processor_features() {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    const unsigned max_leaf = __get_cpuid_max(0, nullptr);
    if (max_leaf < 1)
        return 0;
    uint64_t features = 0;
    __cpuid(1, a, b, c, d);
    features |= bit_if(d, 26, kSse2) | bit_if(c, 0, kSse3) | bit_if(c, 1, kPclmul) |
                bit_if(c, 9, kSsse3) | bit_if(c, 12, kFma) | bit_if(c, 19, kSse41) |
                bit_if(c, 20, kSse42) | bit_if(c, 25, kAes) | bit_if(c, 28, kAvx) |
                bit_if(c, 29, kF16c);
    const bool os_saves_registers = (c >> 27) & 1u;  // OSXSAVE: XGETBV may be asked
    if (os_saves_registers) {
        const uint32_t saved = extended_control_register_0();
        if ((saved & 0x6) == 0x6)  // XMM and YMM state
            features |= kYmmSaved;
        if ((saved & 0xE6) == 0xE6)  // and the opmask and both halves of the ZMM state
            features |= kZmmSaved;
    }
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d))
        features |= bit_if(c, 5, kLzcnt);
    if (max_leaf >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        const unsigned max_subleaf = a;
        features |= bit_if(b, 3, kBmi) | bit_if(b, 5, kAvx2) | bit_if(b, 8, kBmi2) |
                    bit_if(b, 16, kAvx512F) | bit_if(b, 17, kAvx512Dq) | bit_if(b, 30, kAvx512Bw) |
                    bit_if(b, 31, kAvx512Vl) | bit_if(c, 1, kAvx512Vbmi) |
                    bit_if(c, 6, kAvx512Vbmi2) | bit_if(c, 9, kVaes) | bit_if(c, 10, kVpclmulqdq) |
                    bit_if(c, 11, kAvx512Vnni) | bit_if(c, 12, kAvx512Bitalg) |
                    bit_if(c, 14, kAvx512Vpopcntdq);
        if (max_subleaf >= 1) {
            __cpuid_count(7, 1, a, b, c, d);
            features |= bit_if(a, 4, kAvxVnni);
        }
    }
    return features;
}

int64_t detected_targets() {
    const uint64_t features = processor_features();
    const auto has = [features](uint64_t needs) { return (features & needs) == needs; };
    int64_t targets = 0;
    if (has(kNeedsSsse3))
        targets |= HWY_SSSE3;
    if (has(kNeedsSse4))
        targets |= HWY_SSE4;
    if (has(kNeedsAvx2))
        targets |= HWY_AVX2;
    if (has(kNeedsAvx3))
        targets |= HWY_AVX3;
    if (has(kNeedsAvx3Dl))
        targets |= HWY_AVX3_DL;
    return targets;
}

#elif HWY_ARCH_ARM_A64 && HWY_HAVE_RUNTIME_DISPATCH

// The SVE vector length in bytes, or 0 when the system does not say.
long sve_vector_bytes() {
    const int answer = ::prctl(PR_SVE_GET_VL);
    return answer < 0 ? 0 : (answer & PR_SVE_VL_LEN_MASK);
}

int64_t detected_targets() {
    const unsigned long capabilities = ::getauxval(AT_HWCAP);
    const unsigned long capabilities2 = ::getauxval(AT_HWCAP2);
    int64_t targets = 0;
    // Highway's NEON target is compiled with the crypto extension.
    if (capabilities & HWCAP_AES)
        targets |= HWY_NEON;
    if (capabilities & HWCAP_SVE) {
        targets |= HWY_SVE;
        if (sve_vector_bytes() == 32)
            targets |= HWY_SVE_256;
    }
    if ((capabilities2 & HWCAP2_SVE2) && (capabilities2 & HWCAP2_SVEAES)) {
        targets |= HWY_SVE2;
        if (sve_vector_bytes() == 16)
            targets |= HWY_SVE2_128;
    }
    return targets;
}

#else

// No runtime dispatch here (the wasm build): the compiler flags' own target is the one.
int64_t detected_targets() {
    return 0;
}

#endif

}  // namespace

int64_t processor_simd_targets() {
    return kAlwaysRunnable | detected_targets();
}

}  // namespace relief

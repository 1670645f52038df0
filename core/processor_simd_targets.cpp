#include "core/processor_simd_targets.h"

#include "hwy/detect_targets.h"

#if HWY_ARCH_X86 && HWY_HAVE_RUNTIME_DISPATCH
// The C library's header returns _Bool, which C++ has only as an extension: GCC gives it to C++,
// clang not in strict standard mode.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool

#include <algorithm>
#include <cstddef>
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

// The instruction sets each target's code is compiled with (its HWY_TARGET_STR) beyond the
// previous target's, as the C library found them at load time: "active" means the processor has
// them and the system saves their registers. Asking the processor again (CPUID) would cost each
// run tens of microseconds under a hypervisor.
constexpr unsigned kSsse3[] = {x86_cpu_SSE2, x86_cpu_SSE3, x86_cpu_SSSE3};
constexpr unsigned kSse4[] = {x86_cpu_SSE4_1, x86_cpu_SSE4_2, x86_cpu_PCLMULQDQ, x86_cpu_AES};
// Highway asks for LZCNT with AVX2 too; every processor with AVX2 has it.
constexpr unsigned kAvx2[] = {x86_cpu_AVX, x86_cpu_AVX2, x86_cpu_BMI1, x86_cpu_BMI2,
                              x86_cpu_FMA, x86_cpu_F16C, x86_cpu_LZCNT};
constexpr unsigned kAvx3[] = {x86_cpu_AVX512F, x86_cpu_AVX512VL, x86_cpu_AVX512DQ,
                              x86_cpu_AVX512BW};
// Its target string names the VEX-coded AVX-VNNI as well as the EVEX one.
constexpr unsigned kAvx3Dl[] = {
    x86_cpu_VPCLMULQDQ,  x86_cpu_AVX512_VBMI, x86_cpu_AVX512_VBMI2,  x86_cpu_VAES,
    x86_cpu_AVX512_VNNI, x86_cpu_AVX_VNNI,    x86_cpu_AVX512_BITALG, x86_cpu_AVX512_VPOPCNTDQ};

template <std::size_t kCount>
bool all_active(const unsigned (&features)[kCount]) {
    return std::all_of(features, features + kCount, [](unsigned f) { return x86_cpu_active(f); });
}

int64_t detected_targets() {
    int64_t targets = 0;
    // Each target needs the narrower one's instruction sets too.
    if (!all_active(kSsse3))
        return targets;
    targets |= HWY_SSSE3;
    if (!all_active(kSse4))
        return targets;
    targets |= HWY_SSE4;
    if (!all_active(kAvx2))
        return targets;
    targets |= HWY_AVX2;
    if (!all_active(kAvx3))
        return targets;
    targets |= HWY_AVX3;
    if (all_active(kAvx3Dl))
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

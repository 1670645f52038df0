#pragma once
// Which of Highway's targets this processor can run, from what the system already knows of it
// (the C library's x86 features, Arm's hardware capabilities). Highway's own answer lives in its
// shared library, whose loading costs a run more than the rest of its start-up (a static
// initialiser that times its clock); with this check no run needs that library.

#include <cstdint>

namespace relief {

// Highway target bits, HWY_EMU128 and HWY_SCALAR always among them, as are the targets this
// build's compiler flags assume. A target is in the answer only when the processor has every
// instruction set its code is compiled with and the system saves its registers.
int64_t processor_simd_targets();

}  // namespace relief

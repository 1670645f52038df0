#pragma once
// The text every program prints before its progress dots, for tests that read a run's output.

#include <string>
#include <string_view>

#include "core/program_frame.h"

namespace relief::testing {

// The banner's first line, the credit line, an empty line and "initializing please wait".
inline std::string start_up_text(std::string_view first_line) {
    return std::string(first_line) + std::string(kCreditLine) + "\n" + "initializing please wait";
}

// The transcript line of the credit's console_print.
inline std::string credit_call() {
    return "console_print " + std::string(kCreditLine);
}

}  // namespace relief::testing

#pragma once
// Comparing a screen a run showed with the one a test expects, saying where they first differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "core/screen.h"

namespace relief::testing {

// Success when got holds exactly the pixels of expected. Otherwise the row and column of the
// first pixel that differs, the expected and the actual value there, and how many differ in all.
::testing::AssertionResult compare_screen(std::span<const uint8_t> got, const Screen& expected);

}  // namespace relief::testing

#pragma once
// The window's icon: the default relief lit in ReliefOne's colours, made at build time
// (tools/make_window_icon.cpp), 64 x 64 ARGB pixels row by row, the picture at 4:3 between clear
// bars.

#include <array>
#include <cstdint>

namespace relief {

inline constexpr int kWindowIconSide = 64;

extern const std::array<uint32_t, kWindowIconSide * kWindowIconSide> kWindowIcon;

}  // namespace relief

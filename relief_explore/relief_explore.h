#pragma once
// ReliefExplore: one relief lit by any of the three programs' techniques, wherever the pointer
// is, and what each of them computes on the way, with what it costs on this machine.
//
// It runs the programs' own kernels on the same platform: start-up with its progress dots, a
// frame loop that ends on Esc, Q or Enter, and the rate report, followed by the last status
// line. Each frame places the light
// (held, under the pointer, or on the technique's own path), runs the kernels the screen needs,
// times them, waits for the retrace and puts the chosen view on the screen with its palette;
// then the status line, and one key.

#include "core/platform.h"
#include "relief_explore/stopwatch.h"

namespace relief {

// The whole program over a platform; returns the exit status of a normal run.
int relief_explore(Platform& platform);
// The same with the costs timed on the given clock.
int relief_explore(Platform& platform, Stopwatch& stopwatch);

// What --help lists of the explorer's keys.
extern const char* const kExplorerKeysHelp;

}  // namespace relief

#pragma once
// A program started with standard input, output or error closed would hand those numbers to
// the next files it opens, and then write its report into a PNG or read keys from /dev/tty.

namespace relief {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so they stay taken. Call
// first thing, before anything else opens a file.
void reserve_standard_descriptors();

}  // namespace relief

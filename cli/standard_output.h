#pragma once
// Standard output as the file an import or a recording is written to, named "-". It is written
// straight to descriptor 1, as the bytes are made; nothing is put in place after. Binary data is
// never sent to a terminal, and a reader that has gone (a closed pipe) is a failed write with a
// reason, as a full disk is, not the end of relief by SIGPIPE; so it is for help and version
// text too.

#include <filesystem>
#include <string>

namespace relief::cli {

// Whether path is "-", standard output (a file named "-" is "./-").
bool names_standard_output(const std::filesystem::path& path);

// How messages name the output: "standard output" for "-", else the path as given.
std::string output_name(const std::filesystem::path& path);

// Readies standard output for binary data: false with a reason when it is a terminal. Else
// a closed pipe from now on fails the write (EPIPE) rather than ending relief; call it after any
// other handler of SIGPIPE is set.
bool take_standard_output_for_data(std::string& error);

// From now on a write to a closed pipe fails (EPIPE) rather than ending relief by SIGPIPE.
void let_closed_pipes_fail_writes();

}  // namespace relief::cli

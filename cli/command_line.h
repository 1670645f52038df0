#pragma once
// The relief command's line: its subcommands and options (CLI11), and what each runs.

namespace relief::cli {

// Parses the command line and runs what it asks for. --help and --version print to standard
// output with status 0; a bad command line is one line on standard error and status 2.
int relief_main(int argc, char** argv);

}  // namespace relief::cli

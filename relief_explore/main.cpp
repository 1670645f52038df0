/*
 * Hands the explorer, its program name and its key help to run_program.
 */
#include "hosts/choice/run_program.h"
#include "relief_explore/relief_explore.h"

int main(int argc, char** argv) {
    return relief::run_program(relief::relief_explore, "ReliefExplore", argc, argv,
                               relief::kExplorerKeysHelp);
}

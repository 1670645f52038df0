/*
 * Hands ReliefOne's program function to the host runner and returns its result.
 */
#include "hosts/choice/run_program.h"
#include "relief_one/relief_one.h"

int main(int argc, char** argv) {
    return relief::run_program(relief::relief_one, "ReliefOne", argc, argv);
}

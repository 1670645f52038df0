/*
 * Hands ReliefThree's program function to the host runner and returns its result.
 */
#include "hosts/choice/run_program.h"
#include "relief_three/relief_three.h"

int main(int argc, char** argv) {
    return relief::run_program(relief::relief_three, "ReliefThree", argc, argv);
}

/*
 * Hands relief_two and its display name to run_program, whose result becomes the exit status.
 */
#include "hosts/choice/run_program.h"
#include "relief_two/relief_two.h"

int main(int argc, char** argv) {
    return relief::run_program(relief::relief_two, "ReliefTwo", argc, argv);
}

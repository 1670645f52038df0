#include "hosts/run_program.h"
#include "relief_three/relief_three.h"

int main() {
    return relief::run_program(relief::relief_three, "ReliefThree");
}

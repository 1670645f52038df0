#include "cli/command_line.h"
#include "support/standard_descriptors.h"

int main(int argc, char** argv) {
    // Files and pipes opened later must never land on a closed 0, 1 or 2.
    relief::reserve_standard_descriptors();
    return relief::cli::relief_main(argc, argv);
}

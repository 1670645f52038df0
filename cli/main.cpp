#include "cli/cli_definition.h"

int main(int argc, char** argv) {
    return relief::cli::relief_main(argc, argv);
}

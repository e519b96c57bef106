// Kisworth, the reminder program.
#include "reminder/startup.h"

int main(int argc, char **argv) {
    return kisworth::RunStartup(argc, argv);
}

// The start code of the Linux programs: the machine is set up as DOS and
// the BIOS would leave it for a program, then the program runs.
#include "platform/host/host.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    host::start_machine(argc, argv);
    program_main();
}

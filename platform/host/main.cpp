// The start code of the Linux programs: the arguments answered as Linux
// programs answer them, the machine set up as DOS and the BIOS would leave
// it for a program, then the program runs.
#include "platform/host/host.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    host::answer_options(argc, argv, program_about);
    host::start_machine(argc, argv);
    program_main();
}

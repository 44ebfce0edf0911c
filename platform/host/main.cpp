// The start code of the Linux programs: the machine is set up as DOS and
// the BIOS would leave it for a program, then the program runs.
#include "command_line/command_line.h"
#include "platform/host/host.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    // The program's own options run without a screen; none: the program.
    if (int status = host::run_command_line(argc, argv); status >= 0) return status;
    host::start_machine(argc, argv);
    program_main();
}

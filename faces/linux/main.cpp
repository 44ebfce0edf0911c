// The start code of the Linux programs: a program that runs with another
// user's rights ends before anything else; --help and --version answered as
// Linux programs answer them, then the program's own options, which run
// without a screen or refuse bad arguments; a program that runs the
// interpreter refuses a run beneath itself; then the machine is set up as
// DOS and the BIOS would leave it for a program, and the program runs.
#include "core/common/program.h"
#include "faces/linux/command_line.h"
#include "faces/linux/face.h"
#include "faces/linux/options.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/own_interpreter.h"
#include "platform/native/start.h"

int main(int argc, char** argv) {
    command_line::name_program(program_about);
    if (command_line::runs_with_another_identity()) {
        // Set-user-ID or set-group-ID: the program would open and write
        // files with rights the user who started it has not got.
        command_line::tell(native::notes().program_name.c_str(),
                           "runs as another user or group than the one who started it (set-user-ID or "
                           "set-group-ID), with rights that user has not got; nothing was done");
        return command_line::status_failed;
    }
    command_line::answer_options(argc, argv, program_about);
    if (int status = command_line::run_command_line(argc, argv); status >= 0) return status;
    if (program_about.runs_interpreter) {
        std::string beneath = native::run_beneath_itself();
        if (!beneath.empty()) {
            command_line::tell(native::notes().program_name.c_str(),
                               beneath + ": each run would start the next without end; nothing was done");
            return command_line::status_failed;
        }
    }
    native::start_machine(argc, argv);
    program_main();
}

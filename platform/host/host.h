// The start of the Linux machine: the program's path found and the machine
// set up for the program. Its state is one struct a concern: terminal.h,
// key_input.h, the emulated PC (platform/emulated_pc/pc.h),
// standard_handles.h, process.h and notes.h.
#pragma once

#include <string>

namespace host {

// The path of the running program, by which it was started where that
// path names it (platform/host/program_path.h); empty when no path can be
// shown to be the running program.
std::string find_program_path(int argc, char** argv);

// The start code's part: sets up the machine for the program. Without the
// terminal (the command-line face) no terminal is opened or taken, neither
// standard handle counts as the console, and the error report goes to
// standard error.
void start_machine(int argc, char** argv, bool with_terminal = true);

}  // namespace host

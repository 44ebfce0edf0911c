// The start of a native machine (Linux, Windows), as the command-line face
// asks for it: the program's path found and the machine set up for the
// program.
#pragma once

#include <string>

namespace native {

// The path of the running program, by which it was started where that
// path names it; empty when no path can be shown to be the running
// program.
std::string find_program_path(int argc, char** argv);

// The start code's part: sets up the machine for the program. Without the
// terminal (the command-line face) no terminal is opened or taken, neither
// standard handle counts as the console, and the error report goes to
// standard error.
void start_machine(int argc, char** argv, bool with_terminal = true);

}  // namespace native

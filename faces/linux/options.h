// What every program of the command-line face answers alike, before its
// own options (options.cpp): its name on standard error, the refusal of a
// run with another user's rights, --help, -h and --version.
#pragma once

#include "core/common/program.h"

namespace command_line {

// Sets the program's name on Linux ("tavcolor"), which every line on
// standard error begins with: the first step of the start.
void name_program(const ProgramAbout& about);

// Whether the program runs as another user or group than the one who
// started it (set-user-ID or set-group-ID): its effective user or group is
// not the real one.
bool runs_with_another_identity();

// --help and -h print the usage and --version the version to standard
// output, status 0, wherever they stand before "--" (the first of them
// counts); status 1 and a line on standard error where standard output
// does not take the text. Returns when none of them is given; touches neither the terminal nor any file.
// Every other argument is the program's options' (command_line.h).
void answer_options(int argc, char** argv, const ProgramAbout& about);

}  // namespace command_line

// The Linux conventions for a program's arguments.
#pragma once

#include "core/common/program.h"

namespace host {

// The Linux conventions for arguments: --help and -h print the usage and
// --version the version to standard output, status 0; any other argument
// that begins with "-" gets the usage on standard error, status 2. Every
// other argument is ignored, as the programs take none. Sets the program's
// name on Linux, and returns only when the program is to run; touches
// neither the terminal nor any file.
void answer_options(int argc, char** argv, const ProgramAbout& about);

}  // namespace host

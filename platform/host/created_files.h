// The files this run made, for the delete of platform/machine.h: a run
// that fails removes what it made, and nothing else, nor what another
// program has written into it since.
#pragma once

#include <string>

namespace host {

// Keeps the identity (device and inode) of the file just made behind `fd`,
// and its path `name` for the line that tells of it.
void note_created(int fd, const std::string& name);
// Before the close of `fd`: when this run made the file, keeps the time of
// its last change, which a delete finds again unless another program has
// written the file since.
void note_closing(int fd);

// At the end of a run that made a settings file which is still there:
// "<program>: made <file> <what it holds>" on standard error, once the
// terminal is given back, whatever the program's mode, so that a file
// made where the user did not expect it (a program reached through a
// link on PATH) is never made unsaid.
void tell_made_file();

}  // namespace host

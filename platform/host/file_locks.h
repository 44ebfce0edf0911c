// The settings file's locks on Linux: while the program reads and writes
// it without waiting, no other program that locks the file reads or
// writes it, so that a save is never torn and a read-modify-write loses
// no other program's change. DOS runs one program at a time and needs
// none of it.
#pragma once

#include "platform/host/open_files.h"

namespace host {

// Takes the locks of `file` before its first read or write since the
// program last waited; at once when it holds them. False when another
// program held one of them for all of native::lock_wait_ms
// (platform/native/notes.h).
bool lock_file(OpenFile& file);

// Gives up the locks of every open file: the program is about to wait
// (for a key, for time) or to start another program, which may need the
// file itself. The next read or write takes them again.
void unlock_files();

}  // namespace host

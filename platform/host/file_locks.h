// The settings file's locks on Linux: while the program reads and writes
// it without waiting, no other program that locks the file reads or
// writes it, so that a save is never torn and a read-modify-write loses
// no other program's change. DOS runs one program at a time and needs
// none of it.
#pragma once

#include "platform/host/process.h"

namespace host {

// How long a read or write waits at most for the locks of a file that
// another program holds, before it fails as a lock violation.
constexpr int lock_wait_ms = 2000;

// Takes the locks of `file` before its first read or write since the
// program last waited; at once when it holds them. False when another
// program held one of them for all of lock_wait_ms.
bool lock_file(OpenFile& file);

// Gives up the locks of every open file: the program is about to wait
// (for a key, for time) or to start another program, which may need the
// file itself. The next read or write takes them again.
void unlock_files();

}  // namespace host
